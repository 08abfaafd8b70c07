// Any pair of source files: a conversion may be refused or may build a
// database, but it never crashes, never touches the old database unless it
// succeeded, always says exactly once how it went, and leaves no scratch or
// temporary file behind. What it builds opens and answers.
//
// Input: a flags byte (bit 0: there is an old database; bit 1: the region
// source has the GBK name a Windows archive gives it; bit 2: there is a
// third source), the prefix source behind a 16-bit little-endian length,
// the third source behind another when bit 2 is set, then the region
// source.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "core/converter.h"
#include "core/file_names.h"
#include "core/gbk_texts.h"
#include "core/query.h"
#include "tests/fuzz/fuzz_input.h"

namespace guishudi::fuzz {
namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

// One program directory for the whole run, in memory where the system has
// a memory file system, so that the converter's flushes cost nothing.
const std::string& ProgramDir() {
  static const std::string dir = [] {
    std::string pattern = (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    pattern += "/guishudi-fuzz-XXXXXX";
    Check(::mkdtemp(pattern.data()) != nullptr);
    return pattern + "/";
  }();
  return dir;
}

std::string Path(std::string_view name) { return ProgramDir() + std::string(name); }

void Write(std::string_view name, std::string_view bytes) {
  std::ofstream(Path(name), std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Read(std::string_view name) {
  std::ifstream file(Path(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

bool Exists(std::string_view name) { return ::access(Path(name).c_str(), F_OK) == 0; }

// A database of the right shape: no prefixes, no regions.
const std::string kOldDatabase("\0\0\0\0\x0c\0\0\0\x0c\0\0\0\0\0\0\0", 16);

}  // namespace
}  // namespace guishudi::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace guishudi;
  using fuzz::Check;

  fuzz::FuzzInput input(data, size);
  const std::uint8_t flags = input.Byte();
  const bool has_old_database = (flags & 1) != 0;
  const std::string_view region_name =
      (flags & 2) != 0 ? files::kRegionSourceGbk : files::kRegionSource;
  const bool has_extension = (flags & 4) != 0;
  const std::string_view prefixes = input.Sized();
  const std::string_view extension = has_extension ? input.Sized() : std::string_view();
  const std::string_view regions = input.Rest();

  for (const std::string_view name :
       {files::kDatabase, files::kRegionSource, files::kRegionSourceGbk, files::kExtensionSource}) {
    ::unlink(fuzz::Path(name).c_str());
  }
  if (has_old_database) fuzz::Write(files::kDatabase, fuzz::kOldDatabase);
  fuzz::Write(files::kPrefixSource, prefixes);
  fuzz::Write(region_name, regions);
  if (has_extension) fuzz::Write(files::kExtensionSource, extension);

  DataFile db = DataFile::Open(fuzz::Path(files::kDatabase));
  int notices = 0;
  ConvertOptions options;
  options.pause = std::chrono::milliseconds(0);
  const ConvertResult result = ConvertDatabase(
      fuzz::ProgramDir(), db, [&](const Notice&) { ++notices; }, options);

  Check(notices == 1);
  Check(!fuzz::Exists(files::kScratch) && !fuzz::Exists(files::kDatabaseTemp));
  if (result != ConvertResult::kConverted) {
    Check(has_old_database ? fuzz::Read(files::kDatabase) == fuzz::kOldDatabase
                           : !fuzz::Exists(files::kDatabase));
    return 0;
  }
  Check(db.Usable());
  for (const int mode : {0, 1, 2, 3}) {
    const QueryOutcome outcome = RunQuery(db, QueryModeOfIndex(mode), "1300000", false);
    // What the converter wrote, the reader must take as sound.
    Check(outcome.kind == QueryOutcome::Kind::kResult);
  }
  // The extension answers every prefix of its blocks; without it they are
  // refused, never damaged.
  for (const std::string_view prefix : {"1400000", "1861234", "1999999"}) {
    const QueryOutcome outcome = RunQuery(db, QueryMode::kMobile, prefix, false);
    Check(outcome.kind ==
          (has_extension ? QueryOutcome::Kind::kResult : QueryOutcome::Kind::kNotice));
    Check(has_extension || outcome.notice.text == gbk::kBadMobileText);
  }
  return 0;
}
