// Any pair of source files, and links or pipes under the names the
// converter uses: a conversion may be refused or may build a database, but
// it never crashes or hangs, never writes outside its directory or through
// a link, never touches the old database unless it succeeded, always says
// exactly once how it went, and leaves no scratch or temporary file of its
// own behind. What it builds opens, answers, and holds only valid GBK.
//
// Input: a flags byte, the prefix source behind a 16-bit little-endian
// length, the third source behind another when bit 7 is set, then the
// region source. Flags: bit 0, there is an old database; bit 1, the region
// source has the GBK name a Windows archive gives it; bits 2 and 3, a
// symbolic link to a file elsewhere stands as the scratch and as the
// temporary file; bit 4, address.dat is such a link; bit 5, a source is a
// named pipe: the third when there is one, else the prefix source;
// bit 6, a hard link to the file elsewhere stands as the scratch file;
// bit 7, there is a third source, address_ext.txt.
#include <iconv.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "core/convert/converter.h"
#include "core/file/file_names.h"
#include "core/format/gbk_texts.h"
#include "core/format/little_endian.h"
#include "core/query/address_reader.h"
#include "core/query/query.h"
#include "tests/fuzz/fuzz_input.h"

namespace guishudi::fuzz {
namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

// A directory for the whole run, in memory where the system has a memory
// file system, so that the converter's flushes cost nothing.
std::string MakeDirectory() {
  std::string pattern = (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
  pattern += "/guishudi-fuzz-XXXXXX";
  Check(::mkdtemp(pattern.data()) != nullptr);
  return pattern + "/";
}

// The program directory, and beside it one that is not the program's.
const std::string& ProgramDir() {
  static const std::string dir = MakeDirectory();
  return dir;
}
const std::string& Victim() {
  static const std::string path = MakeDirectory() + "victim";
  return path;
}
constexpr std::string_view kVictimBytes = "not the converter's to write";

std::string Path(std::string_view name) { return ProgramDir() + std::string(name); }

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

bool Exists(std::string_view name) { return ::access(Path(name).c_str(), F_OK) == 0; }

bool IsLink(std::string_view name) {
  struct stat info {};
  return ::lstat(Path(name).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// True when text is valid GBK, by the C library's own converter.
bool IsGbk(std::string_view text) {
  static const iconv_t cd = ::iconv_open("UTF-8", "GBK");
  Check(cd != reinterpret_cast<iconv_t>(-1));
  std::string out(text.size() * 3 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char* to = out.data();
  std::size_t out_left = out.size();
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  return ::iconv(cd, &in, &in_left, &to, &out_left) != static_cast<std::size_t>(-1);
}

// Every text of the database in place: its prefixes' places and card types
// and its regions' names.
void CheckAllGbk(const DataFile& db) {
  std::array<char, 4> count_bytes{};
  Check(ReadExactly(db, 0, count_bytes).ok());
  const std::int32_t count = DecodeFixed32(count_bytes.data());
  for (std::int32_t entry = 0; entry < count; ++entry) {
    const PrefixLookup prefix = ReadPrefixText(db, entry);
    Check(prefix.status == ReadStatus::kOk);
    Check(IsGbk(prefix.text.place_name.value_or("")));
    Check(IsGbk(prefix.text.card_type.value_or("")));
  }
  Check(ScanRegionBlocks(db, [](std::string_view records) {
          ForEachRegion(records, [](const format::RegionView& record) {
            Check(IsGbk(record.province) && IsGbk(record.city));
          });
        }) == ReadStatus::kOk);
}

// A database of the right shape: no prefixes, no regions.
const std::string kOldDatabase("\0\0\0\0\x0c\0\0\0\x0c\0\0\0\0\0\0\0", 16);

}  // namespace
}  // namespace guishudi::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace guishudi;
  using fuzz::Check;

  fuzz::FuzzInput input(data, size);
  const std::uint8_t flags = input.Byte();
  const bool database_is_link = (flags & 0x10) != 0;
  const bool has_old_database = (flags & 1) != 0 && !database_is_link;
  const std::string_view region_name =
      (flags & 2) != 0 ? files::kRegionSourceGbk : files::kRegionSource;
  const bool scratch_is_link = (flags & 0x04) != 0;
  const bool temp_is_link = (flags & 0x08) != 0;
  const bool a_source_is_pipe = (flags & 0x20) != 0;
  const bool scratch_is_hard_link = (flags & 0x40) != 0 && !scratch_is_link;
  const bool has_extension = (flags & 0x80) != 0;
  const std::string_view prefixes = input.Sized();
  const std::string_view extension = has_extension ? input.Sized() : std::string_view();
  const std::string_view regions = input.Rest();

  for (const std::string_view name :
       {files::kDatabase, files::kRegionSource, files::kRegionSourceGbk, files::kPrefixSource,
        files::kExtensionSource, files::kScratch, files::kDatabaseTemp}) {
    ::unlink(fuzz::Path(name).c_str());
  }
  fuzz::WriteFile(fuzz::Victim(), fuzz::kVictimBytes);
  const auto plant_link = [](bool plant, std::string_view name) {
    if (plant) Check(::symlink(fuzz::Victim().c_str(), fuzz::Path(name).c_str()) == 0);
  };
  plant_link(scratch_is_link, files::kScratch);
  plant_link(temp_is_link, files::kDatabaseTemp);
  plant_link(database_is_link, files::kDatabase);
  if (scratch_is_hard_link) {
    Check(::link(fuzz::Victim().c_str(), fuzz::Path(files::kScratch).c_str()) == 0);
  }
  if (has_old_database) fuzz::WriteFile(fuzz::Path(files::kDatabase), fuzz::kOldDatabase);
  const auto write_source = [](std::string_view name, std::string_view bytes, bool as_pipe) {
    if (as_pipe) {
      Check(::mkfifo(fuzz::Path(name).c_str(), 0600) == 0);
    } else {
      fuzz::WriteFile(fuzz::Path(name), bytes);
    }
  };
  write_source(files::kPrefixSource, prefixes, a_source_is_pipe && !has_extension);
  if (has_extension) write_source(files::kExtensionSource, extension, a_source_is_pipe);
  fuzz::WriteFile(fuzz::Path(region_name), regions);

  DataFile db = DataFile::Open(fuzz::Path(files::kDatabase));
  int notices = 0;
  ConvertOptions options;
  options.pause = std::chrono::milliseconds(0);
  const ConvertResult result = ConvertDatabase(
      fuzz::ProgramDir(), db, [&](const Notice&) { ++notices; }, options);

  Check(notices == 1);
  // Nothing written through a link, nothing planted removed.
  Check(fuzz::ReadFile(fuzz::Victim()) == fuzz::kVictimBytes);
  Check(fuzz::IsLink(files::kScratch) == scratch_is_link);
  Check(fuzz::IsLink(files::kDatabaseTemp) == temp_is_link);
  Check(fuzz::Exists(files::kScratch) == (scratch_is_link || scratch_is_hard_link));
  Check(fuzz::Exists(files::kDatabaseTemp) == temp_is_link);
  Check(fuzz::IsLink(files::kDatabase) == database_is_link);
  if (a_source_is_pipe || database_is_link) Check(result != ConvertResult::kConverted);

  if (result != ConvertResult::kConverted) {
    if (!database_is_link) {
      Check(has_old_database ? fuzz::ReadFile(fuzz::Path(files::kDatabase)) == fuzz::kOldDatabase
                             : !fuzz::Exists(files::kDatabase));
    }
    return 0;
  }
  Check(db.Usable());
  for (const int mode : {0, 1, 2, 3}) {
    const QueryOutcome outcome = RunQuery(db, QueryModeOfIndex(mode), "1300000", false);
    // What the converter wrote, the reader must take as sound.
    Check(outcome.kind == QueryOutcome::Kind::kResult);
  }
  fuzz::CheckAllGbk(db);
  // The extension answers every prefix of its blocks; without it they are
  // refused, never damaged.
  for (const std::string_view prefix : {"1400000", "1861234", "1999999"}) {
    const QueryOutcome outcome = RunQuery(db, QueryMode::kMobile, prefix, false);
    Check(outcome.kind ==
          (has_extension ? QueryOutcome::Kind::kResult : QueryOutcome::Kind::kNotice));
    Check(has_extension ? fuzz::IsGbk(outcome.text) : outcome.notice.text == gbk::kBadMobileText);
  }
  return 0;
}
