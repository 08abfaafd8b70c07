// The files of the program directory. The names are fixed: there is no
// configuration.
#pragma once

#include <string_view>

namespace guishudi::files {

inline constexpr std::string_view kDatabase = "address.dat";
inline constexpr std::string_view kPrefixSource = "address.txt";
// Optional: the prefixes of the 140-149 and 160-199 blocks.
inline constexpr std::string_view kExtensionSource = "address_ext.txt";
// File names are the file system's, UTF-8 on Linux. A copy unpacked from an
// archive made on Windows may carry the GBK bytes of the same name instead,
// so the converter looks for that spelling too.
inline constexpr std::string_view kRegionSource = "全国邮编与区号.txt";
inline constexpr std::string_view kRegionSourceGbk =
    "\xc8\xab\xb9\xfa\xd3\xca\xb1\xe0\xd3\xeb\xc7\xf8\xba\xc5.txt";
inline constexpr std::string_view kScratch = "addr_text.dat";
// Held by a running window, so that a second window and every writer of
// the directory know it is there (window_lock.h).
inline constexpr std::string_view kWindowLock = "guishudi.lock";
// Held by whoever writes the directory's database, a conversion or an
// import, from its first step to its last, so that two never run at once
// (writer_lock.h); removed when it is done.
inline constexpr std::string_view kWriterLock = "guishudi-writer.lock";
// What an import or an export first writes a file as, beside its name,
// until the file is whole.
inline constexpr std::string_view kTempSuffix = ".tmp";

}  // namespace guishudi::files
