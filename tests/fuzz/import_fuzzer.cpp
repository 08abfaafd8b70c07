// Any bytes as a phone.dat: the reading and the import may refuse them,
// but never crash or hang; what the import makes, the converter takes as
// it is; every prefix of the file is counted once, in its block or
// outside; and what they hold beyond the sources they make stays within a
// few times the file's own size, whatever the number of records in it (a
// 64 MiB file of empty records once took 2.3 GB). The replay counts every
// allocation and holds the peak to that; under the sanitizer, whose own
// allocator counts, what is held once the work is done.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "codec/gbk_codec.h"
#include "core/convert/phone_dat_import.h"
#include "core/convert/source_parser.h"
#include "core/convert/source_reader.h"
#include "core/format/phone_dat.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GUISHUDI_FUZZ_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GUISHUDI_FUZZ_ASAN 1
#endif

#ifdef GUISHUDI_FUZZ_ASAN
// The sanitizers' runtime, GCC's and clang's alike, has it; not every
// compiler ships the header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

namespace {
// Under the sanitizer, its allocator counts: what is held once the work is
// done, with the reading and the sources still alive.
std::size_t HeldNow() { return __sanitizer_get_current_allocated_bytes(); }
std::size_t HeldAtMost(std::size_t now) { return now; }
void StartCounting() {}
}  // namespace
#else
namespace {

// Every allocation of the process counted, so that what the reading and
// the import hold at their peak can be held against the input's size.
std::size_t g_live = 0;
std::size_t g_peak = 0;

void* Counted(std::size_t size) {
  auto* block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
  if (block == nullptr) throw std::bad_alloc();
  *block = size;
  g_live += size;
  if (g_live > g_peak) g_peak = g_live;
  return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}

void Uncounted(void* p) {
  if (p == nullptr) return;
  char* block = static_cast<char*>(p) - sizeof(std::max_align_t);
  g_live -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}

std::size_t HeldNow() { return g_live; }
std::size_t HeldAtMost(std::size_t) { return g_peak; }
void StartCounting() { g_peak = g_live; }

}  // namespace

void* operator new(std::size_t size) { return Counted(size); }
void* operator new[](std::size_t size) { return Counted(size); }
void operator delete(void* p) noexcept { Uncounted(p); }
void operator delete[](void* p) noexcept { Uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { Uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { Uncounted(p); }
#endif

namespace guishudi::fuzz {
namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

// A few regions for the places to be looked up in, as the region source
// encodes them.
const std::string& RegionRecords() {
  static const std::string records = [] {
    RegionSourceParser parser;
    const std::string source =
        "3*\r\n\xb1\xb1\xbe\xa9*\xb1\xb1\xbe\xa9*100000*10\r\n"
        "\xb8\xa3\xbd\xa8*\xb8\xa3\xd6\xdd*350000*591\r\n"
        "\xba\xfe\xb1\xb1*\xcf\xe5\xd1\xf4*441000*710\r\n";
    const SourceReading reading = ReadSourceText(
        source, [&](std::size_t n, std::string_view line) { return parser.Take(n, line); });
    RegionSource regions = std::move(parser).Finish(reading);
    Check(regions.fault.ok());
    return regions.records;
  }();
  return records;
}

template <typename Parser>
bool TakenByTheConverter(std::string_view source) {
  Parser parser;
  const SourceReading reading = ReadSourceText(
      source, [&](std::size_t n, std::string_view line) { return parser.Take(n, line); });
  return std::move(parser).Finish(reading).fault.ok();
}

void TryOne(std::string_view bytes) {
  static const codec::GbkCodec codec;
  const std::string& regions = RegionRecords();
  const std::size_t before = HeldNow();
  StartCounting();
  const phone_dat::Reading reading = phone_dat::Read(bytes);
  if (!reading.fault.ok()) return;
  ImportedSources sources = MakeImportedSources(reading, codec, regions);
  if (!sources.fault.ok()) {
    Check(sources.prefix_source.empty() && sources.extension_source.empty());
    return;
  }
  // The prefix slots' bits, the sources, a few places per entry at most.
  const std::size_t made = sources.prefix_source.capacity() + sources.extension_source.capacity() +
                           sources.answers.capacity() / 8;
  Check(HeldAtMost(HeldNow()) - before <= made + 4 * bytes.size() + (std::size_t{128} << 10));

  std::int64_t counted = sources.outside;
  for (const std::int64_t n : sources.block_counts) counted += n;
  Check(counted == static_cast<std::int64_t>(reading.entry_count));
  std::int64_t answered = 0;
  for (const bool a : sources.answers) answered += a ? 1 : 0;
  Check(answered == sources.answered);
  Check(TakenByTheConverter<PrefixSourceParser>(sources.prefix_source));
  if (!sources.extension_source.empty()) {
    Check(TakenByTheConverter<ExtensionSourceParser>(sources.extension_source));
  }
}

}  // namespace
}  // namespace guishudi::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  guishudi::fuzz::TryOne(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
