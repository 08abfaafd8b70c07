// What the import tells a person: why a file cannot be imported, in one
// sentence each, with the cause the file layer found.
#pragma once

#include <string>

#include "core/convert/phone_dat_import.h"
#include "core/file/file_error.h"
#include "core/format/phone_dat.h"

namespace guishudi::cli {

// Why a file in the phone.dat layout is damaged, and where.
[[nodiscard]] std::string Describe(const phone_dat::Fault& fault);
// Why a record of it cannot become a source line.
[[nodiscard]] std::string Describe(const ImportFault& fault);

// Why path cannot be read as the file to import: what stands there (a
// directory, a named pipe, a pipe, a device) in its own words, or the
// system's reason. error is what reading it gave.
[[nodiscard]] std::string WhyUnreadable(const std::string& path, const FileError& error);

}  // namespace guishudi::cli
