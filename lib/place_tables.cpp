#include "place_tables.h"

#include <charconv>
#include <new>
#include <optional>
#include <span>
#include <unordered_map>

#include "codec/gbk_codec.h"
#include "core/format/address_extension.h"
#include "core/format/address_format.h"
#include "core/format/prefix_slots.h"
#include "core/query/extension_reader.h"
#include "core/query/place_fields.h"
#include "core/query/query.h"
#include "core/query/query_session.h"
#include "core/query/region_search.h"
#include "utf8_text.h"

namespace guishudi::lib {
namespace {

// What the pass may keep: far above the places of any real file (the
// national data keeps some 5 MB), so that it never stops for want of room.
constexpr std::size_t kMaxKeptBytes = std::size_t{1} << 30;

}  // namespace

// Turns the session's kept places into the tables: a place id for each
// place name, a card type id for each card type, each made once.
class PlaceTables::Maker {
 public:
  explicit Maker(PlaceTables& tables) : tables_(tables) {}

  // The text of a kept place, as an index of text_entries_: the session
  // keeps a place for each text, under a key of its own.
  std::uint32_t TextOf(const KeptMobile& found) {
    if (found.key() >= by_key_.size()) by_key_.resize(found.key() + 1, 0);
    std::uint32_t& text = by_key_[found.key()];
    if (text == 0) {
      tables_.text_entries_.push_back(
          {PlaceId(found.place(), found.regions()), CardTypeId(found.place())});
      text = static_cast<std::uint32_t>(tables_.text_entries_.size() - 1);
    }
    return text;
  }

 private:
  const char* Keep(std::string text) {
    return tables_.texts_.emplace_back(std::move(text)).c_str();
  }
  const char* KeepUtf8(std::optional<std::string_view> gbk) {
    return gbk ? Keep(Utf8Lossy(codec_, *gbk)) : nullptr;
  }

  // Places are told apart by their name: the regions follow from it.
  std::uint32_t PlaceId(const MobilePlace& place, const RegionSearch& regions) {
    const std::optional<std::string>& name = place.text.place_name;
    const auto [at, added] =
        place_ids_.try_emplace(name ? "=" + *name : std::string(), tables_.place_count() + 1);
    if (!added) return at->second;

    std::vector<guishudi_region>& list = tables_.region_lists_.emplace_back();
    list.reserve(regions.records.size());
    for (const format::RegionView record : regions.records) {
      std::string postcode;
      AppendPostcode(postcode, record.postcode);
      std::string area_code;
      AppendAreaCode(area_code, record.area_code);
      list.push_back({Keep(Utf8Lossy(codec_, record.province)),
                      Keep(Utf8Lossy(codec_, record.city)), Keep(std::move(postcode)),
                      Keep(std::move(area_code))});
    }
    const PlaceFields fields = name ? FieldsOfPlace(*name) : PlaceFields{};
    tables_.places_.push_back({at->second, KeepUtf8(name), KeepUtf8(fields.province),
                               KeepUtf8(fields.city), list.size(), list.data()});
    return at->second;
  }

  std::uint16_t CardTypeId(const MobilePlace& place) {
    const std::optional<std::string>& type = place.text.card_type;
    if (!type) return 0;
    const auto [at, added] = card_type_ids_.try_emplace(*type, 0);
    if (added) {
      // Ids are 16 bits: a file of more card types than that is no real one.
      if (tables_.card_types_.size() >= UINT16_MAX) throw std::bad_alloc();
      tables_.card_types_.push_back(KeepUtf8(*type));
      at->second = static_cast<std::uint16_t>(tables_.card_types_.size());
    }
    return at->second;
  }

  PlaceTables& tables_;
  codec::GbkCodec codec_;
  std::vector<std::uint32_t> by_key_;  // texts by the session's place key; 0: none yet
  std::unordered_map<std::string, std::uint32_t> place_ids_;
  std::unordered_map<std::string, std::uint16_t> card_type_ids_;
};

std::size_t PlaceTables::SlotCount() { return static_cast<std::size_t>(format::kPrefixSlotCount); }

std::unique_ptr<PlaceTables> PlaceTables::Make(const DataFile& db, bool strict) {
  std::unique_ptr<PlaceTables> tables(new PlaceTables);
  tables->slot_texts_.assign(SlotCount(), 0);
  tables->text_entries_.assign(1, PrefixEntry{});
  Maker maker(*tables);
  QuerySession session(db, kMaxKeptBytes);
  session.KeepEveryPrefix(strict);
  const KeptMobileDoor kept = session.KeptMobiles(strict);

  const ExtensionProbe probe = ProbeExtension(db);
  const bool extended = probe.status.ok() && probe.present;
  const auto each_block = [&](std::span<const format::MobileBlock> blocks) {
    for (const format::MobileBlock& block : blocks) {
      for (std::int32_t prefix = block.first_prefix; prefix < block.end_prefix; ++prefix) {
        const MobileLook look = MobileLook::OfPrefix(prefix);
        std::optional<KeptMobile> found = kept.Find(look);
        if (!found) {
          // The pass stops at a text it cannot read; the prefixes after it
          // are asked one by one.
          char digits[format::kPrefixDigits + 1];
          const auto end = std::to_chars(digits, digits + sizeof digits, prefix).ptr;
          const QueryAnswer answer =
              session.Ask(QueryMode::kMobile, std::string_view(digits, end - digits), strict);
          if (answer.kind != QueryOutcome::Kind::kResult) continue;
          found = kept.Find(look);
          if (!found) throw std::bad_alloc();
        }
        tables->slot_texts_[static_cast<std::size_t>(look.slot)] = maker.TextOf(*found);
      }
    }
  };
  each_block(format::kMobileBlocks);
  if (extended) each_block(format::kExtensionBlocks);
  return tables;
}

PrefixEntry PlaceTables::OfPrefix(std::int32_t prefix) const {
  return OfSlot(MobileLook::OfPrefix(prefix).slot);
}

}  // namespace guishudi::lib
