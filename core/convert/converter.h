// Rebuilding "address.dat" from the two text sources of the program
// directory, "address.txt" and "全国邮编与区号.txt", and the optional third,
// "address_ext.txt", which adds the extension for the 140-149 and 160-199
// blocks (core/format/address_extension.h).
//
// The sources are read and checked in full before anything is touched; a
// missing or malformed source is refused with a notice that says which file
// and line is at fault. A source may be GBK or UTF-8 (source_encoding.h),
// and is read in bounded pieces (source_reader.h). The new database is
// written under a temporary name beside the old one, flushed to the disk
// and only then renamed over it, so a conversion that fails part-way leaves
// the old database as it was.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/file/data_file.h"
#include "core/file/file_call.h"
#include "core/file/writer_lock.h"
#include "core/format/notice.h"

namespace guishudi {

namespace files {
// Where the new database is built before it replaces the old one.
inline constexpr std::string_view kDatabaseTemp = "address.dat.tmp";
}  // namespace files

enum class ConvertResult {
  kConverted,  // the success notice was given; the new database is open
  kRefused,    // a source is missing or malformed, or another writer is at
               // work in the directory; nothing was touched
  kFailed,     // a file operation failed; the old database is unchanged
};

// Receives each notice as it comes; the conversion goes on when it returns,
// so a window can show a modal box from here.
using NoticeSink = std::function<void(const Notice&)>;

struct ConvertOptions {
  // The pause between writing the scratch file and reading it back.
  std::chrono::milliseconds pause{200};
  // Test seam: asked before every file system call of the conversion that
  // can fail; false makes that call fail (see FileCallGate).
  FileCallGate allow_call;
  // Test seam: the size of each file's write buffer, so that a small
  // conversion can be made to take many writes.
  std::size_t write_buffer_size = std::size_t{1} << 20;
  // The directory's writer lock when the caller holds it already, as an
  // import does from its first step; otherwise the conversion takes it.
  const WriterLock* held_writer_lock = nullptr;
  // Test seam: what reopening a new database that another reader holds for
  // a moment does between its attempts; empty waits 20 ms.
  std::function<void()> between_reopen_attempts;
};

// Converts the sources in app_dir (ending in '/') into app_dir/address.dat
// and gives exactly one notice:
//  - another conversion or import at work in app_dir (writer_lock.h):
//    the notice that says so, at once; kRefused;
//  - a missing source: the plain missing-source notice (the region source
//    is looked for first); kRefused;
//  - a source that cannot be read or is malformed: an error notice naming
//    the file and line; kRefused;
//  - a failed file operation: an error notice saying what failed; kFailed;
//  - otherwise the success notice; kConverted.
// A refused conversion leaves data_handle as it was. Otherwise data_handle
// is closed while the files are written and, after the notice, reopened as
// at start-up on whichever database is then in place. A conversion that
// runs out of memory fails, with a notice that says so.
[[nodiscard]] ConvertResult ConvertDatabase(const std::string& app_dir, DataFile& data_handle,
                                            const NoticeSink& show,
                                            const ConvertOptions& options = {});

// The region source of app_dir under its UTF-8 name, else under the GBK
// bytes of that name as a Windows archive unpacks it; empty when neither
// exists. The import looks for it as the conversion will.
[[nodiscard]] std::string FindRegionSource(const std::string& app_dir);

// Removes the scratch and temporary files and the writer's lock of a
// conversion that was killed before it could remove them itself, and the temporary sources of an
// import or an export into app_dir killed the same way; those of one still
// running in another copy of the program are left to it. Only a regular
// file with no other name is removed, never through a link. For start-up.
void RemoveConversionLeftovers(const std::string& app_dir);

}  // namespace guishudi
