#include "handle.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <vector>

#include "core/file/file_names.h"
#include "core/format/address_format.h"
#include "core/format/number_forms.h"
#include "core/format/prefix_slots.h"
#include "core/format/text.h"
#include "core/query/address_reader.h"
#include "core/query/extension_reader.h"
#include "core/query/region_search.h"
#include "utf8_text.h"

namespace guishudi::lib {

int StatusOf(const FileError& error) {
  switch (error.kind) {
    case FileError::Kind::kNone:
      return GUISHUDI_OK;
    case FileError::Kind::kInUse:
      return GUISHUDI_IN_USE;
    case FileError::Kind::kDamaged:
      return GUISHUDI_DAMAGED;
    default:
      if (error.code == ENOENT || error.code == ENOTDIR) return GUISHUDI_MISSING;
      return GUISHUDI_IO_ERROR | (error.code << 8);
  }
}

}  // namespace guishudi::lib

namespace {

using guishudi::DataFile;
using guishudi::FileError;
using guishudi::QueryMode;
using guishudi::lib::PlaceTables;
using guishudi::lib::PrefixEntry;
using guishudi::lib::StatusOf;

// A whole address.dat is some megabytes (a complete one with every block
// about 40 MB at most); one larger than this is read from the file.
constexpr std::size_t kMaxImageBytes = std::size_t{256} << 20;

// The search's own part of the result, behind what the header shows.
struct Found : guishudi_found {
  std::vector<guishudi_region> list;
  std::deque<std::string> texts;  // never moved once made
};

std::int64_t PowerOfTen(int exponent) {
  std::int64_t value = 1;
  while (exponent-- > 0) value *= 10;
  return value;
}

}  // namespace

int guishudi_db::Open(const char* path, unsigned flags, guishudi_db** db) {
  *db = nullptr;
  try {
    DataFile file = DataFile::Open(path, DataFile::Lock::kShared);
    if (!file.Usable() && file.OpenError().code == EISDIR) {
      std::string inner(path);
      if (!inner.ends_with('/')) inner += '/';
      inner += guishudi::files::kDatabase;
      file = DataFile::Open(inner, DataFile::Lock::kShared);
    }
    if (!file.Usable()) return StatusOf(file.OpenError());
    // Held in memory, a lookup reads nothing; a file too large for that is
    // read where it lies.
    static_cast<void>(file.ReadIntoMemory(kMaxImageBytes));
    // Every answer needs the regions: a file whose region section or
    // extension cannot be found answers nothing.
    if (const FileError regions = guishudi::FindRegionSection(file).status; !regions.ok()) {
      return StatusOf(regions);
    }
    if (const FileError extension = guishudi::ProbeExtension(file).status; !extension.ok()) {
      return StatusOf(extension);
    }
    const bool strict = (flags & GUISHUDI_OPEN_LOOSE) == 0;
    std::unique_ptr<guishudi_db> handle(new guishudi_db(std::move(file), strict));
    handle->tables_ = PlaceTables::Make(handle->file_, strict);
    *db = handle.release();
    return GUISHUDI_OK;
  } catch (const std::bad_alloc&) {
    return GUISHUDI_NO_MEMORY;
  }
}

int guishudi_db::Mobile(std::string_view text, guishudi_answer& answer) {
  const guishudi::MobileNumberForm form =
      guishudi::ReadMobileNumber(text, guishudi::TextEncoding::kUtf8);
  if (form.kind != guishudi::MobileNumberForm::Kind::kNumber ||
      form.digits.size() < guishudi::format::kPrefixDigits) {
    return GUISHUDI_NOT_A_NUMBER;
  }
  const std::string_view digits = form.digits;
  const std::int32_t prefix = guishudi::format::PrefixOfDigits(digits);
  const PrefixEntry entry = tables_->OfPrefix(prefix);
  if (entry.place_id == 0) return WhyNoAnswer(prefix);
  digits.copy(answer.number, digits.size());
  answer.number[digits.size()] = '\0';
  answer.prefix = prefix;
  answer.place = &tables_->place(entry.place_id);
  answer.card_type_id = entry.card_type_id;
  answer.card_type = tables_->card_type(entry.card_type_id);
  return GUISHUDI_OK;
}

PrefixEntry guishudi_db::MobileEntry(std::int64_t number) const {
  // The common case first: an 11-digit number of the 1 blocks.
  constexpr std::int64_t kFirst = 10000000000;  // 11 digits
  constexpr std::int64_t kDropped = 10000;      // the digits after the prefix
  if (number >= kFirst && number < 2 * kFirst) {
    return tables_->OfPrefix(static_cast<std::int32_t>(number / kDropped));
  }
  if (number <= 0) return {};
  int digits = 0;
  for (std::int64_t rest = number; rest != 0; rest /= 10) ++digits;
  // A country code before 11 digits, as ReadMobileNumber reads it.
  constexpr std::int64_t kNational = 10 * kFirst;  // 11 digits after it
  if (digits == 13 && number / kNational == 86) {
    number %= kNational;
    digits = 11;
  }
  constexpr int kPrefixDigits = static_cast<int>(guishudi::format::kPrefixDigits);
  if (digits < kPrefixDigits || digits > 11) return {};
  return tables_->OfPrefix(static_cast<std::int32_t>(number / PowerOfTen(digits - kPrefixDigits)));
}

int guishudi_db::WhyNoAnswer(std::int32_t prefix) {
  if (!guishudi::format::PrefixSlot(prefix)) return GUISHUDI_NOT_FOUND;
  const std::lock_guard<std::mutex> lock(mutex_);
  const guishudi::PrefixRead read = guishudi::ReadMobilePrefix(file_, prefix);
  if (!read.status.ok()) return StatusOf(read.status);
  if (!read.present) return GUISHUDI_NOT_FOUND;
  // The text was read, so its regions were not.
  return StatusOf(guishudi::ReadRegionSection(file_, 0).status);
}

int guishudi_db::Search(int mode, std::string_view text, bool strict, guishudi_found*& found) {
  const guishudi::codec::Conversion gbk = guishudi::codec::Utf8ToGbk(text);
  if (!gbk.ok()) return GUISHUDI_BAD_TEXT;
  auto result = std::make_unique<Found>();
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!session_) session_ = std::make_unique<guishudi::QuerySession>(file_);
    const guishudi::QueryAnswer answer =
        session_->Ask(static_cast<QueryMode>(mode), gbk.bytes, strict);
    switch (answer.kind) {
      case guishudi::QueryOutcome::Kind::kResult:
        break;
      case guishudi::QueryOutcome::Kind::kNotice:
      case guishudi::QueryOutcome::Kind::kNothing: {
        // The only notice of a search before it reads: an empty text.
        if (guishudi::Trim(guishudi::CutToInputField(gbk.bytes)).empty()) {
          return GUISHUDI_NOT_A_NUMBER;
        }
        const int status = StatusOf(guishudi::FindRegionSection(file_).status);
        return status == GUISHUDI_OK ? GUISHUDI_DAMAGED : status;
      }
    }
    const guishudi::FoundRegions& records = answer.regions->records;
    result->list.reserve(records.size());
    for (const guishudi::format::RegionView record : records) {
      const auto keep = [&](std::string s) {
        return result->texts.emplace_back(std::move(s)).c_str();
      };
      std::string postcode;
      guishudi::AppendPostcode(postcode, record.postcode);
      std::string area_code;
      guishudi::AppendAreaCode(area_code, record.area_code);
      result->list.push_back({keep(guishudi::lib::Utf8Lossy(codec_, record.province)),
                              keep(guishudi::lib::Utf8Lossy(codec_, record.city)),
                              keep(std::move(postcode)), keep(std::move(area_code))});
    }
  }
  result->region_count = result->list.size();
  result->regions = result->list.data();
  found = result.release();
  return GUISHUDI_OK;
}

void guishudi_found_free(guishudi_found* found) { delete static_cast<Found*>(found); }
