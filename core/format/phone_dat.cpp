#include "core/format/phone_dat.h"

#include <algorithm>

#include "codec/encoding_rules.h"
#include "core/format/little_endian.h"

namespace guishudi::phone_dat {
namespace {

Fault At(Fault::Kind kind, std::int64_t offset, std::int64_t entry, std::int64_t value) {
  return {kind, offset, entry, value};
}

std::uint32_t Unsigned32(const char* p) { return static_cast<std::uint32_t>(DecodeFixed32(p)); }

// The fields of a record's text (its zero byte left out), or false when
// it has fewer than three '|'.
bool SplitRecord(std::string_view text, Record& record) {
  std::array<std::string_view*, 3> fields = {&record.province, &record.city, &record.postcode};
  for (std::string_view* field : fields) {
    const std::size_t bar = text.find(kFieldSeparator);
    if (bar == std::string_view::npos) return false;
    *field = text.substr(0, bar);
    text.remove_prefix(bar + 1);
  }
  record.area_code = text;
  return true;
}

// Checks every record of the records area, keeping none of them.
Fault CheckRecords(std::string_view bytes, std::uint32_t end, std::size_t& count) {
  std::uint32_t at = kHeaderSize;
  while (at < end) {
    const std::string_view rest = bytes.substr(at, end - at);
    const std::size_t zero = rest.find('\0');
    if (zero == std::string_view::npos) return At(Fault::Kind::kRecordNotEnded, at, -1, 0);
    const std::string_view text = rest.substr(0, zero);
    if (!codec::IsValidUtf8(text)) return At(Fault::Kind::kRecordNotUtf8, at, -1, 0);
    Record record;
    if (!SplitRecord(text, record)) return At(Fault::Kind::kRecordTooFewFields, at, -1, 0);
    ++count;
    at += static_cast<std::uint32_t>(zero) + 1;
  }
  return {};
}

// The records lie back to back, each ended by its zero byte: an offset in
// the records area starts one exactly where the byte before it ends one.
bool StartsRecord(std::string_view bytes, std::uint32_t offset) {
  return offset == kHeaderSize || bytes[offset - 1] == '\0';
}

IndexEntry DecodeEntry(const char* p) {
  return {Unsigned32(p), Unsigned32(p + 4), static_cast<std::uint8_t>(p[8])};
}

}  // namespace

std::optional<std::string_view> CardTypeName(std::uint8_t type) {
  if (type == 0 || type > kCardTypeNames.size()) return std::nullopt;
  return kCardTypeNames[type - 1];
}

std::uint8_t CardTypeByte(std::string_view name) {
  const auto found = std::find(kCardTypeNames.begin(), kCardTypeNames.end(), name);
  if (found == kCardTypeNames.end()) return 0;
  return static_cast<std::uint8_t>(found - kCardTypeNames.begin() + 1);
}

IndexEntry Reading::EntryAt(std::size_t i) const {
  return DecodeEntry(bytes.data() + index_offset + i * kIndexEntrySize);
}

Record Reading::RecordAt(std::uint32_t offset) const {
  const std::string_view rest = bytes.substr(offset, index_offset - offset);
  Record record;
  record.offset = offset;
  static_cast<void>(SplitRecord(rest.substr(0, rest.find('\0')), record));
  return record;
}

Reading Read(std::string_view bytes) {
  Reading reading;
  const auto size = static_cast<std::int64_t>(bytes.size());
  if (size > kMaxFileSize) {
    reading.fault = At(Fault::Kind::kTooLarge, 0, -1, size);
    return reading;
  }
  if (bytes.size() < kHeaderSize) {
    reading.fault = At(Fault::Kind::kShorterThanHeader, 0, -1, size);
    return reading;
  }
  reading.bytes = bytes;
  reading.version = bytes.substr(0, kVersionSize);
  const std::uint32_t index = Unsigned32(bytes.data() + kVersionSize);
  if (index < kHeaderSize || index > bytes.size()) {
    reading.fault = At(Fault::Kind::kIndexOutsideFile, kVersionSize, -1, index);
    return reading;
  }
  if ((bytes.size() - index) % kIndexEntrySize != 0) {
    reading.fault =
        At(Fault::Kind::kIndexNotWhole, index, -1, static_cast<std::int64_t>(bytes.size() - index));
    return reading;
  }
  reading.index_offset = index;
  reading.fault = CheckRecords(bytes, index, reading.record_count);
  if (!reading.fault.ok()) return reading;

  const std::size_t count = (bytes.size() - index) / kIndexEntrySize;
  std::uint32_t previous = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = index + i * kIndexEntrySize;
    const IndexEntry entry = DecodeEntry(bytes.data() + at);
    const auto number = static_cast<std::int64_t>(i);
    if (i > 0 && entry.prefix <= previous) {
      reading.fault =
          At(Fault::Kind::kPrefixNotRising, static_cast<std::int64_t>(at), number, entry.prefix);
      return reading;
    }
    if (entry.record_offset < kHeaderSize || entry.record_offset >= index) {
      reading.fault = At(Fault::Kind::kRecordOffsetOutside, static_cast<std::int64_t>(at) + 4,
                         number, entry.record_offset);
      return reading;
    }
    if (!StartsRecord(bytes, entry.record_offset)) {
      reading.fault = At(Fault::Kind::kRecordOffsetNotStart, static_cast<std::int64_t>(at) + 4,
                         number, entry.record_offset);
      return reading;
    }
    previous = entry.prefix;
  }
  reading.entry_count = count;
  return reading;
}

std::string Write(std::string_view version, const std::vector<std::string>& records,
                  const std::vector<Entry>& entries) {
  std::string out(version.substr(0, kVersionSize));
  out.resize(kHeaderSize, '\0');
  std::vector<std::uint32_t> offsets;
  offsets.reserve(records.size());
  for (const std::string& record : records) {
    offsets.push_back(static_cast<std::uint32_t>(out.size()));
    out += record;
    out.push_back('\0');
  }
  EncodeFixed32(out.data() + kVersionSize, static_cast<std::int32_t>(out.size()));
  const std::size_t index = out.size();
  out.resize(index + entries.size() * kIndexEntrySize);
  char* p = out.data() + index;
  for (const Entry& entry : entries) {
    EncodeFixed32(p, static_cast<std::int32_t>(entry.prefix));
    EncodeFixed32(p + 4, static_cast<std::int32_t>(offsets[entry.record]));
    p[8] = static_cast<char>(entry.type);
    p += kIndexEntrySize;
  }
  return out;
}

}  // namespace guishudi::phone_dat
