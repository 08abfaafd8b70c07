// Cutting one fuzzer input into the parts a target needs. The cuts are
// plain bytes and lengths, so that every mutation of the input is still an
// input, and so that the replay of a saved input takes the same cuts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace guishudi::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  // The next byte, or 0 once the input is used up.
  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    const auto byte = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return byte;
  }

  // The next size bytes, or fewer when the input ends first.
  std::string_view Bytes(std::size_t size) {
    const std::string_view part = rest_.substr(0, size);
    rest_.remove_prefix(part.size());
    return part;
  }

  // The next bytes, as many as a little-endian 16-bit length in front of
  // them says.
  std::string_view Sized() {
    const std::size_t low = Byte();
    const std::size_t high = Byte();
    return Bytes(low | high << 8);
  }

  // Everything not taken yet.
  std::string_view Rest() { return Bytes(rest_.size()); }

 private:
  std::string_view rest_;
};

}  // namespace guishudi::fuzz
