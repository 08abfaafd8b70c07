#include "tests/support/test_database.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace guishudi::test {
namespace {

void PutFixed32(std::string& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void PutFixed32At(std::string& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string BuildDatabaseFromTexts(const std::vector<std::string>& prefix_texts,
                                   const std::vector<Region>& regions) {
  const auto n = static_cast<std::uint32_t>(prefix_texts.size());
  std::string out;
  PutFixed32(out, n);
  PutFixed32(out, 0);  // R, filled in below
  std::uint32_t offset = 4 * n + 12;
  for (const std::string& text : prefix_texts) {
    PutFixed32(out, offset);
    offset += static_cast<std::uint32_t>(text.size());
  }
  PutFixed32(out, offset);
  for (const std::string& text : prefix_texts) out += text;
  PutFixed32At(out, 4, static_cast<std::uint32_t>(out.size()));

  PutFixed32(out, static_cast<std::uint32_t>(regions.size()));
  for (const Region& r : regions) {
    std::string record(36, '\0');
    record.replace(0, r.province.size(), r.province);
    record.replace(r.province.size() + 1, r.city.size(), r.city);
    PutFixed32At(record, 28, static_cast<std::uint32_t>(r.postcode));
    record[32] = static_cast<char>(static_cast<std::uint16_t>(r.area_code) & 0xFF);
    record[33] = static_cast<char>(static_cast<std::uint16_t>(r.area_code) >> 8);
    out += record;
  }
  return out;
}

std::string BuildDatabase(const std::vector<Prefix>& prefixes, const std::vector<Region>& regions) {
  std::vector<std::string> texts;
  for (const Prefix& p : prefixes) {
    std::string text = p.place_name ? *p.place_name + std::string(1, '\0') : std::string(2, '\0');
    text += p.card_type ? *p.card_type : std::string(1, '\0');
    texts.push_back(std::move(text));
  }
  return BuildDatabaseFromTexts(texts, regions);
}

std::string BuildExtension(const ExtensionPrefixes& prefixes, std::size_t start) {
  constexpr std::uint32_t kHeaderSize = 12 + 4 * 500;
  std::string out("\x89GSD\r\n\x1a\n", 8);
  PutFixed32(out, 1);
  out.resize(kHeaderSize, '\0');

  // Records first; where each prefix's record lies, by page and entry.
  std::map<std::uint32_t, std::map<std::uint32_t, std::uint32_t>> pages;
  for (const auto& [prefix, p] : prefixes) {
    const std::uint32_t number = prefix < 1500000 ? prefix - 1400000 : prefix - 1600000 + 100000;
    std::string text = p.place_name ? *p.place_name + std::string(1, '\0') : std::string(2, '\0');
    text += p.card_type ? *p.card_type : std::string(1, '\0');
    pages[number / 1000][number % 1000] = static_cast<std::uint32_t>(start + out.size());
    out.push_back(static_cast<char>(text.size()));
    out += text;
  }
  for (const auto& [page, entries] : pages) {
    PutFixed32At(out, 12 + 4 * page, static_cast<std::uint32_t>(start + out.size()));
    for (std::uint32_t entry = 0; entry < 1000; ++entry) {
      const auto found = entries.find(entry);
      PutFixed32(out, found == entries.end() ? 0 : found->second);
    }
  }
  return out;
}

std::string BuildExtendedDatabase(const std::vector<Prefix>& prefixes,
                                  const std::vector<Region>& regions,
                                  const ExtensionPrefixes& extension) {
  std::string image = BuildDatabase(prefixes, regions);
  return image + BuildExtension(extension, image.size());
}

void Patch32(std::string& image, std::size_t at, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) {
    image.at(at + i) = static_cast<char>((bits >> (8 * i)) & 0xFF);
  }
}

std::int32_t Peek32(const std::string& image, std::size_t at) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(image.at(at + i))) << (8 * i);
  }
  return static_cast<std::int32_t>(bits);
}

namespace {

// A path of the program's, which is UTF-8, as the file streams take it: on
// Windows a narrow name would be read in the system's code page.
std::filesystem::path NativePath(const std::string& path) {
#ifdef _WIN32
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
#else
  return path;
#endif
}

}  // namespace

TempDir::TempDir() {
#ifdef _WIN32
  // No mkdtemp: a random name, taken only if it was not there.
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("guishudi-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(dir)) {
      path_ = reinterpret_cast<const char*>(dir.generic_u8string().c_str());
      path_ += "/";
      return;
    }
  }
  throw std::runtime_error("no temporary directory could be made");
#else
  std::string pattern = (std::filesystem::temp_directory_path() / "guishudi-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern + "/";
#endif
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::set<std::string> TempDir::Entries() const {
  std::set<std::string> names;
  // As UTF-8 on every system: on Windows a narrow name would be in the
  // system's code page, or no name at all for a character it lacks.
  for (const auto& entry : std::filesystem::directory_iterator(NativePath(path_))) {
    const std::u8string name = entry.path().filename().u8string();
    names.insert(std::string(name.begin(), name.end()));
  }
  return names;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(NativePath(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(NativePath(path), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace guishudi::test
