// Small fixtures for tests: an in-memory writer of "address.dat" images built
// straight from the layout, and a temporary directory to put them in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace guishudi::test {

struct Prefix {
  std::optional<std::string> place_name;  // nothing: unknown
  std::optional<std::string> card_type;   // nothing: unknown
};

struct Region {
  std::string province;
  std::string city;
  std::int32_t postcode = 0;
  std::int16_t area_code = 0;
};

// The bytes of a database with prefix entries 0, 1, ... as given, and the
// regions in order. Independent of the converter, so tests can check it.
[[nodiscard]] std::string BuildDatabase(const std::vector<Prefix>& prefixes,
                                        const std::vector<Region>& regions);

// The same with raw prefix texts, for texts the encoder would never write.
[[nodiscard]] std::string BuildDatabaseFromTexts(const std::vector<std::string>& prefix_texts,
                                                 const std::vector<Region>& regions);

// Prefixes of the 140-149 and 160-199 blocks and what each holds; a
// prefix not listed is unknown.
using ExtensionPrefixes = std::map<std::int32_t, Prefix>;

// The bytes of an extension that starts at offset `start` of its file, as
// the layout describes it, with nothing shared: each listed prefix gets a
// text record of its own and each page that lists one a page of its own,
// in page order after the records. Independent of the converter's encoder.
[[nodiscard]] std::string BuildExtension(const ExtensionPrefixes& prefixes, std::size_t start);

// A database as BuildDatabase gives it, followed by that extension.
[[nodiscard]] std::string BuildExtendedDatabase(const std::vector<Prefix>& prefixes,
                                                const std::vector<Region>& regions,
                                                const ExtensionPrefixes& extension);

// Overwrites the 32-bit little-endian number at `at`: the tiny mutator that
// damages one field of an otherwise valid database image.
void Patch32(std::string& image, std::size_t at, std::int32_t value);

// The 32-bit little-endian number at `at`.
[[nodiscard]] std::int32_t Peek32(const std::string& image, std::size_t at);

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes away. path() ends in '/'.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] std::string File(std::string_view name) const { return path_ + std::string(name); }
  // The names of everything in the directory.
  [[nodiscard]] std::set<std::string> Entries() const;

 private:
  std::string path_;
};

void WriteFile(const std::string& path, std::string_view bytes);
[[nodiscard]] std::string ReadFile(const std::string& path);

}  // namespace guishudi::test
