// The changes an import makes to its directory, each remembered so that a
// failure at any later step puts the directory back exactly as it was.
//
// A source of the user's set aside under a dated name is renamed back, a
// source written where there was none is removed, and the copy kept of the
// database the import replaces is removed (a conversion that fails leaves
// the database itself as it was). Every call goes through the file layer
// and the gate given, so that a test can fail each one in turn.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file/file.h"

namespace guishudi {

// path with "." and stamp appended, or with "-2", "-3", ... after that
// where the name is taken: a name beside path that nothing has yet.
[[nodiscard]] std::string FreeDatedName(const std::string& path, std::string_view stamp);

class ImportChanges {
 public:
  // dir ends in '/'; stamp dates every name kept (a UTC time). gate, when
  // given, must outlive the object.
  ImportChanges(std::string dir, std::string stamp, const FileCallGate* gate);
  // Undoes whatever was not kept.
  ~ImportChanges();
  ImportChanges(const ImportChanges&) = delete;
  ImportChanges& operator=(const ImportChanges&) = delete;

  // Renames dir/name to a dated name beside it, given in dated. kReplace.
  [[nodiscard]] FileError SetAside(std::string_view name, std::string& dated);
  // Writes bytes as dir/name, through a file beside it renamed over the
  // name once every byte is on the disk.
  [[nodiscard]] FileError Write(std::string_view name, std::string_view bytes);
  // Keeps bytes as a new file of a dated name beside dir/name, given in kept.
  [[nodiscard]] FileError Keep(std::string_view name, std::string_view bytes, std::string& kept);

  // The database dir/name was replaced (by the conversion): undoing puts
  // back the copy Keep made of it, or removes it where there was none.
  void Replaced(std::string_view name);

  // The import is done: nothing is undone any more.
  void KeepAll() { steps_.clear(); }
  // Removes the copies Keep made, as when the new database is byte for
  // byte the one kept: no way back is needed to where nothing changed.
  void DropKept();

  // A change that could not be undone: where, and why.
  struct Stuck {
    std::string path;
    FileError error;
  };
  // Undoes every change, the last first, each tried whatever the others
  // gave; the first that failed, if any.
  [[nodiscard]] std::optional<Stuck> Undo();

 private:
  struct Step {
    enum class Kind { kSetAside, kWrote, kKept, kReplaced };
    Kind kind;
    std::string path;   // the name changed
    std::string dated;  // kSetAside: where the user's file went; kReplaced: the copy kept
  };

  std::string dir_;
  std::string stamp_;
  const FileCallGate* gate_;
  std::vector<Step> steps_;
};

}  // namespace guishudi
