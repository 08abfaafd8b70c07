// The notices both front ends give about the database and its sources,
// made in one place so that the window and the command line say the same.
#pragma once

#include <string>

#include "core/file/file_error.h"
#include "core/format/notice.h"

namespace guishudi {

// There is no usable "address.dat" in the program directory.
[[nodiscard]] Notice MissingDatabaseNotice();

// "address.dat" is there, but another program holds it locked.
[[nodiscard]] Notice DatabaseInUseNotice();

// The notice given for a database whose structure contradicts itself.
[[nodiscard]] Notice DamagedDatabaseNotice();

// What a failed read of "address.dat" tells the user: damaged for bytes that
// contradict themselves, otherwise that the system could not read it, and
// why. The second is no reason to rebuild a healthy file, so it says
// nothing of rebuilding. REQUIRES: !error.ok().
[[nodiscard]] Notice ReadErrorNotice(const FileError& error);

// A source of the converter is missing from the program directory.
[[nodiscard]] Notice MissingRegionSourceNotice();
[[nodiscard]] Notice MissingPrefixSourceNotice();

// The system's reason for errno code, in the program's words (GBK): a few
// codes a user can act on by name, any other by its number.
[[nodiscard]] std::string ErrorReason(int code);

}  // namespace guishudi
