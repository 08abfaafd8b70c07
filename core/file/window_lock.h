// The running window's claim on its directory, apart from the database's
// own lock.
//
// Every reader holds "address.dat" with a shared lock and a writer takes
// it exclusively, so readers never keep each other out and a writer waits
// for none of them. That alone would let a second window start beside the
// first, and a writer run while a window that has no database (or is
// between its conversion's rename and its reopening) holds nothing. So the
// window also holds this lock, on a file of its own in the directory, for
// as long as it runs: a second window and every writer other than the
// window itself find it held and are refused. Its own conversion is no
// other writer: it runs under the lock it holds.
#pragma once

#include <string>

#include "core/file/file.h"

namespace guishudi {

class WindowLock {
 public:
  WindowLock() = default;
  ~WindowLock() { Release(); }
  WindowLock(WindowLock&& other) noexcept;
  WindowLock& operator=(WindowLock&& other) noexcept;
  WindowLock(const WindowLock&) = delete;
  WindowLock& operator=(const WindowLock&) = delete;

  // For the window: holds dir's lock file (dir ends in '/') alone, making
  // it where there is none. kInUse when another window, or a writer,
  // holds it. Any other failure (a directory the user may not write to)
  // holds nothing: the window then runs unguarded, as nobody can write
  // there either. gate, when given, is asked before every call; it must
  // outlive the lock.
  [[nodiscard]] FileError HoldAsWindow(const std::string& dir, const FileCallGate* gate = nullptr);

  // For a writer other than the window (a conversion or an import of the
  // command line): holds dir's lock file shared, so that no window starts
  // while it writes. kInUse while a window runs in dir. Where no window
  // has ever run there is no file and nothing to hold: fine, and a window
  // that starts meanwhile is kept out by the database's lock.
  [[nodiscard]] FileError HoldAsWriter(const std::string& dir, const FileCallGate* gate = nullptr);

  [[nodiscard]] bool held() const { return file_.is_open(); }

  // Lets go; the window also removes the file's name, which nobody else
  // holds then, so that no lock file stays behind in the user's directory.
  void Release();

 private:
  File file_;
  std::string path_;
  bool window_ = false;
};

}  // namespace guishudi
