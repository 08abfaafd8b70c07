// The benchmarks' full-size data, made the same way on every run: the GBK
// sources a user would convert ("address.txt" with 200000 prefix lines, the
// region file with 3500 lines, and "address_ext.txt" with the 400000
// prefixes of 160-199), the database the program's own converter makes of
// them, and the mobile numbers the lookups are asked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/format/address_extension.h"
#include "core/format/address_format.h"

namespace guishudi::bench {

inline constexpr int kPrefixCount = format::kCompletePrefixCount;
// The lines of "address_ext.txt": the block of 160-199.
inline constexpr format::MobileBlock kExtensionLines = format::kExtensionBlocks.back();
inline constexpr int kExtensionPrefixCount = kExtensionLines.size();
inline constexpr int kRegionCount = 3500;
inline constexpr int kRegionsPerProvince = 103;  // 34 provinces of about 103 lines each

// One region line's fields, GBK. The first line of each province is the
// province itself with no city, as the real file has them.
[[nodiscard]] std::string Province(int region);
[[nodiscard]] std::string City(int region);
[[nodiscard]] std::int32_t Postcode(int region);
[[nodiscard]] std::int16_t AreaCode(int region);

// The region a prefix line names, or -1 for one in sixteen lines, unknown
// as in the real data.
[[nodiscard]] int RegionOfPrefixLine(int line);

// The seven-digit prefix of line i: the blocks of format::kMobileBlocks in
// the order of the database's index.
[[nodiscard]] std::int32_t PrefixOfLine(int line);

// The prefix of line i of "address_ext.txt", in kExtensionLines. Its places
// follow RegionOfPrefixLine as those of "address.txt" do.
[[nodiscard]] std::int32_t PrefixOfExtensionLine(int line);

[[nodiscard]] std::string PrefixSourceText();
[[nodiscard]] std::string ExtensionSourceText();
[[nodiscard]] std::string RegionSourceText();

// `count` eleven-digit mobile numbers spread over every prefix, from a fixed
// seed; one in sixteen falls on an unknown prefix, as the lines do.
[[nodiscard]] std::vector<std::string> MobileNumbers(int count);
// The same over the prefixes of "address_ext.txt".
[[nodiscard]] std::vector<std::string> ExtensionMobileNumbers(int count);
// The same over every prefix from 1300000 to 1999999: the blocks of the
// index and of the extension, 140-149 among them, which the data leaves
// unknown. What the batch runs of scripts/bench ask.
[[nodiscard]] std::vector<std::string> EveryBlockMobileNumbers(int count);

// Which sources a data directory holds.
enum class Sources { kPlain, kWithExtension };

// A fresh directory under the system's temporary directory holding the
// sources and the address.dat converted from them; removed with everything
// in it when the object goes away, unless kept. path() ends in '/'.
class DataDir {
 public:
  explicit DataDir(Sources sources = Sources::kWithExtension);
  ~DataDir();
  DataDir(const DataDir&) = delete;
  DataDir& operator=(const DataDir&) = delete;

  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] std::string database() const;
  void Keep() { keep_ = true; }

 private:
  std::string path_;
  bool keep_ = false;
};

// Writes the sources into dir (ending in '/') and converts them there with
// the program's converter (without its fixed pause); false if that failed.
[[nodiscard]] bool MakeDatabase(const std::string& dir, Sources sources = Sources::kWithExtension);

// Writes bytes as the whole file at path; false if that failed.
[[nodiscard]] bool WriteFile(const std::string& path, std::string_view bytes);

// The two arguments every program that makes data takes: where to write
// and how many numbers or prefixes. A directory is given its final '/'.
enum class MakerTarget { kDirectory, kFile };
struct MakerArguments {
  std::string target;
  int count = 0;
};
// The arguments, or nothing after telling the usage.
[[nodiscard]] std::optional<MakerArguments> ReadMakerArguments(int argc, char** argv,
                                                               MakerTarget target);

}  // namespace guishudi::bench
