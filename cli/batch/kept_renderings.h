// What each format keeps of the places it has written, so that a place that
// comes back is written from what was made of it the first time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch/budget.h"
#include "cli/batch/look_ahead.h"
#include "core/machine/cache_line.h"
#include "core/machine/counted_memory.h"
#include "core/query/query.h"

namespace guishudi::cli {

// What a format makes of a place: its bytes, and a mark within them where
// the format wants one.
struct Rendering {
  bool showable = false;  // the place's texts have a form in the output's encoding
  std::string bytes;
  std::size_t mark = 0;
};

// The same as the kept renderings hand it out: valid until the next call.
struct RenderingView {
  bool showable = false;
  std::string_view bytes;
  std::size_t mark = 0;
};

// What a format makes of each place the session keeps, kept under the
// answer's place id up to its share of the budget, counted as allocated,
// in blocks that never move; a place
// beyond that, or one the session did not keep, is made afresh each time.
class KeptRenderings {
 public:
  explicit KeptRenderings(std::size_t max_bytes = BatchBudget::kRenderings) : memory_(max_bytes) {}
  ~KeptRenderings();
  KeptRenderings(const KeptRenderings&) = delete;
  KeptRenderings& operator=(const KeptRenderings&) = delete;

  // What is kept now, as allocated.
  [[nodiscard]] std::size_t bytes() const { return memory_.used(); }

  // What is kept of the answer's place, nothing when it is not kept.
  [[nodiscard]] std::optional<RenderingView> Find(const QueryAnswer& answer) const {
    const std::size_t id = answer.place.key();
    if (id == 0 || id > slots_.size() || slots_[id - 1].state == Slot::kNone) return std::nullopt;
    const Slot& slot = slots_[id - 1];
    return RenderingView{slot.state == Slot::kShowable, std::string_view(slot.bytes, slot.size),
                         slot.mark};
  }

  // Asks memory for what Find will look at for place id, in two steps, as
  // the second needs what the first brings: where the rendering is kept,
  // then, some answers later, its bytes.
  void PrefetchSlot(std::uint32_t id) const {
    if (id != 0 && id <= slots_.size()) PrefetchLine(&slots_[id - 1]);
  }
  void PrefetchBytes(std::uint32_t id) const {
    if (id == 0 || id > slots_.size()) return;
    const Slot& slot = slots_[id - 1];
    PrefetchLines(slot.bytes, std::min<std::size_t>(slot.size, LookAhead::kRenderingBytes));
  }

  // The same, made by render() and kept when it is not kept yet.
  template <typename Render>
  RenderingView Of(const QueryAnswer& answer, const Render& render) {
    if (const std::optional<RenderingView> kept = Find(answer)) return *kept;
    const std::size_t id = answer.place.key();
    scratch_ = render();
    const RenderingView made{scratch_.showable, scratch_.bytes, scratch_.mark};
    if (id != 0) Keep(id);
    return made;
  }

 private:
  struct Slot {
    enum State : std::uint8_t { kNone, kShowable, kUnshowable };
    const char* bytes = nullptr;
    std::uint32_t size = 0;
    std::uint32_t mark = 0;
    State state = kNone;
  };
  static constexpr std::size_t kBlockBytes = std::size_t{256} << 10;

  void Keep(std::size_t id);

  struct Block {
    char* bytes;
    std::size_t size;
  };

  CountedMemory memory_;                    // everything below, and nothing else
  std::pmr::vector<Slot> slots_{&memory_};  // by place id - 1
  std::pmr::vector<Block> blocks_{&memory_};
  std::size_t block_used_ = 0;  // of the last block
  Rendering scratch_;
};

}  // namespace guishudi::cli
