#include "core/convert/import_changes.h"

#include <algorithm>
#include <utility>

#include "core/file/file_names.h"
#include "core/file/output_file.h"

namespace guishudi {
namespace {

// The buffer of each file written: large, as the files are written whole.
constexpr std::size_t kWriteBufferSize = std::size_t{1} << 20;

FileError WriteNew(const std::string& path, std::string_view bytes, const FileCallGate* gate,
                   const std::string& target) {
  OutputFile out(path, gate, kWriteBufferSize);
  if (const FileError e = out.Open(); !e.ok()) return e;
  if (const FileError e = out.Append(bytes); !e.ok()) return e;
  return out.CommitAs(target);
}

}  // namespace

std::string FreeDatedName(const std::string& path, std::string_view stamp) {
  const std::string dated = path + "." + std::string(stamp);
  std::string name = dated;
  for (int n = 2; NameExists(name); ++n) name = dated + "-" + std::to_string(n);
  return name;
}

ImportChanges::ImportChanges(std::string dir, std::string stamp, const FileCallGate* gate)
    : dir_(std::move(dir)), stamp_(std::move(stamp)), gate_(gate) {}

ImportChanges::~ImportChanges() { static_cast<void>(Undo()); }

FileError ImportChanges::SetAside(std::string_view name, std::string& dated) {
  const std::string path = dir_ + std::string(name);
  dated = FreeDatedName(path, stamp_);
  if (const FileError e = RenameFile(path, dated, gate_); !e.ok()) return e;
  steps_.push_back({Step::Kind::kSetAside, path, dated});
  return {};
}

FileError ImportChanges::Write(std::string_view name, std::string_view bytes) {
  const std::string path = dir_ + std::string(name);
  if (const FileError e = WriteNew(path + std::string(files::kTempSuffix), bytes, gate_, path);
      !e.ok()) {
    return e;
  }
  steps_.push_back({Step::Kind::kWrote, path, {}});
  return {};
}

FileError ImportChanges::Keep(std::string_view name, std::string_view bytes, std::string& kept) {
  const std::string path = dir_ + std::string(name);
  kept = FreeDatedName(path, stamp_);
  // Written first under the name's temporary one (address.dat.tmp, which
  // the conversion uses after it and start-up clears when a kill left it),
  // so that a kill leaves no part of it under the name shown as the way
  // back.
  if (const FileError e = WriteNew(path + std::string(files::kTempSuffix), bytes, gate_, kept);
      !e.ok()) {
    return e;
  }
  steps_.push_back({Step::Kind::kKept, kept, {}});
  return {};
}

void ImportChanges::Replaced(std::string_view name) {
  const std::string path = dir_ + std::string(name);
  std::string kept;
  for (const Step& step : steps_) {
    if (step.kind == Step::Kind::kKept && step.path.starts_with(path + ".")) kept = step.path;
  }
  if (kept.empty()) {
    steps_.push_back({Step::Kind::kWrote, path, {}});
  } else {
    steps_.push_back({Step::Kind::kReplaced, path, kept});
  }
}

void ImportChanges::DropKept() {
  std::erase_if(steps_, [](const Step& step) {
    if (step.kind == Step::Kind::kReplaced) return true;
    if (step.kind != Step::Kind::kKept) return false;
    static_cast<void>(RemoveFile(step.path));
    return true;
  });
}

std::optional<ImportChanges::Stuck> ImportChanges::Undo() {
  std::optional<Stuck> first;
  const auto note = [&](const std::string& path, const FileError& e) {
    if (!e.ok() && !first) first = Stuck{path, e};
  };
  for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
    switch (step->kind) {
      case Step::Kind::kSetAside:
        // Over whatever the import wrote in its place.
        note(step->dated, RenameFile(step->dated, step->path, gate_));
        break;
      case Step::Kind::kWrote: {
        // A name the user's file is set aside from gets that file back
        // next; one that had none loses what was written.
        const bool set_aside = std::any_of(steps_.begin(), steps_.end(), [&](const Step& s) {
          return s.kind == Step::Kind::kSetAside && s.path == step->path;
        });
        if (!set_aside) note(step->path, RemoveFile(step->path));
        break;
      }
      case Step::Kind::kKept: {
        // A copy that went back in place of what replaced it is gone already.
        const bool put_back = std::any_of(steps_.begin(), steps_.end(), [&](const Step& s) {
          return s.kind == Step::Kind::kReplaced && s.dated == step->path;
        });
        if (!put_back) note(step->path, RemoveFile(step->path));
        break;
      }
      case Step::Kind::kReplaced:
        note(step->dated, RenameFile(step->dated, step->path, gate_));
        break;
    }
  }
  steps_.clear();
  return first;
}

}  // namespace guishudi
