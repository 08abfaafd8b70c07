#include "core/query/kept_places.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/machine/cache_line.h"
#include "core/query/query_modes.h"

namespace guishudi {
namespace {

// Eight bytes at a time, each word mixed in by a multiplication, and the
// whole mixed once more so that the low bits, which pick the entry,
// depend on every byte: a key is a few dozen bytes, and a general hash
// of bytes spent twice as much on it as the look that follows.
std::uint64_t HashOfKey(std::string_view key) {
  constexpr std::uint64_t kOdd = 0x9e3779b97f4a7c15;
  std::uint64_t hash = key.size() * kOdd;
  while (key.size() >= sizeof(std::uint64_t)) {
    std::uint64_t word = 0;
    std::memcpy(&word, key.data(), sizeof word);
    hash = (hash ^ word) * kOdd;
    key.remove_prefix(sizeof word);
  }
  std::uint64_t rest = 0;
  for (std::size_t at = 0; at < key.size(); ++at) {
    rest |= std::uint64_t{static_cast<unsigned char>(key[at])} << (8 * at);
  }
  hash = (hash ^ rest) * kOdd;
  hash ^= hash >> 29;
  hash *= 0xbf58476d1ce4e5b9;
  return hash ^ (hash >> 32);
}

// The hash's high half: its low bits are where the key stands.
std::uint32_t CheckOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

// Room for one more element of a vector, its room doubled when full: made
// before a change that must not fail half-way.
template <typename Vector>
void RoomForOneMoreIn(Vector& v) {
  if (v.size() == v.capacity()) v.reserve(std::max<std::size_t>(16, 2 * v.capacity()));
}

// Enough for the ten thousand texts of a full database to start with few
// doublings, and small enough to stay in the cache.
constexpr std::size_t kFirstIdEntries = 64;

}  // namespace

bool KeptPlaces::SlotIds::Take() {
  memory_ = LargeMemory::Take(kBytes);
  ids_ = reinterpret_cast<std::uint32_t*>(memory_.data());
  return taken();
}

KeptPlaces::KeptPlaces(CountedMemory& memory)
    : memory_(memory),
      ids_(&memory, kFirstIdEntries),
      keys_(&memory),
      key_ends_(&memory),
      places_(&memory) {
  // Room for the longest key, so that a look never allocates.
  key_.reserve(1 + format::kMaxPrefixTextSize);
}

std::uint32_t KeptPlaces::IdOfSlot(bool strict, std::int32_t slot) const {
  const SlotIds& ids = slots_[strict ? 1 : 0];
  return ids.taken() ? ids[static_cast<std::size_t>(slot)] : 0;
}

// The slot tables are counted as what they ask the system for.
void KeptPlaces::Remember(bool strict, std::int32_t slot, std::uint32_t id) {
  SlotIds& ids = slots_[strict ? 1 : 0];
  if (!ids.taken()) {
    if (!memory_.Charge(SlotIds::kBytes)) return;
    if (!ids.Take()) {
      memory_.Release(SlotIds::kBytes);
      return;
    }
  }
  ids.Set(static_cast<std::size_t>(slot), id);
}

void KeptPlaces::MakeKey(bool strict, std::string_view stored) {
  key_.assign(1, strict ? 's' : 'l').append(stored);
}

std::string_view KeptPlaces::KeyOf(std::uint32_t id) const {
  const std::uint32_t begin = id == 1 ? 0 : key_ends_[id - 2];
  return std::string_view(keys_).substr(begin, key_ends_[id - 1] - begin);
}

std::uint32_t KeptPlaces::IdOfText(bool strict, std::string_view stored) {
  MakeKey(strict, stored);
  const std::uint64_t hash = HashOfKey(key_);
  return ids_.Find(hash, CheckOf(hash), [this](std::uint32_t id) { return KeyOf(id) == key_; });
}

void KeptPlaces::RoomForOneMore(std::size_t key_size) {
  RoomForOneMoreIn(places_);
  ids_.RoomForOneMore([this](const IdTable::Entry& entry) { return HashOfKey(KeyOf(entry.id)); });
  keys_.reserve(keys_.size() + key_size);  // doubles when it grows
  RoomForOneMoreIn(key_ends_);
}

std::uint32_t KeptPlaces::Keep(bool strict, std::string_view stored, MobilePlace& place,
                               const RegionSearch* regions, ReadStatus status) {
  MakeKey(strict, stored);
  const std::size_t texts = TextBytes(place);
  if (!memory_.Charge(texts)) return 0;
  try {
    RoomForOneMore(key_.size());
    std::shared_ptr<const MobilePlace> kept = std::allocate_shared<MobilePlace>(
        std::pmr::polymorphic_allocator<MobilePlace>(&memory_), std::move(place));
    places_.push_back({std::move(kept), regions, status});
  } catch (const std::bad_alloc&) {
    memory_.Release(texts);
    return 0;
  }
  const auto id = static_cast<std::uint32_t>(places_.size());
  keys_.append(key_);
  key_ends_.push_back(static_cast<std::uint32_t>(keys_.size()));
  const std::uint64_t hash = HashOfKey(key_);
  ids_.Add(hash, CheckOf(hash), id);
  return id;
}

const std::uint32_t* KeptPlaces::IdPlace(MobileLook look, bool strict) const {
  const SlotIds& ids = slots_[strict ? 1 : 0];
  if (look.slot < 0 || !ids.taken()) return nullptr;
  return &ids[static_cast<std::size_t>(look.slot)];
}

std::optional<KeptMobile> KeptPlaces::Find(MobileLook look, bool strict) const {
  const std::uint32_t* kept_id = IdPlace(look, strict);
  if (kept_id == nullptr || *kept_id == 0) return std::nullopt;
  const std::uint32_t id = *kept_id;
  const Entry& kept = places_[id - 1];
  if (!kept.status.ok()) return std::nullopt;
  return KeptMobile(*kept.place, *kept.regions, id, look.prefix);
}

QueryAnswer KeptMobile::Answer(std::string_view number) const {
  QueryAnswer answer;
  answer.kind = QueryOutcome::Kind::kResult;
  answer.number = number;
  answer.prefix = prefix_;
  answer.place = SessionRef<MobilePlace>::Kept(*place_, key_);
  answer.regions = SessionRef<RegionSearch>::Kept(*regions_);
  return answer;
}

void KeptPlaces::PrefetchId(MobileLook look, bool strict) const {
  if (const std::uint32_t* id = IdPlace(look, strict)) PrefetchLine(id);
}

void KeptPlaces::PrefetchPlace(MobileLook look, bool strict) const {
  const std::uint32_t* id = IdPlace(look, strict);
  if (id != nullptr && *id != 0) PrefetchLine(&places_[*id - 1]);
}

}  // namespace guishudi
