#include "cli/batch/kept_renderings.h"

#include <new>

namespace guishudi::cli {

KeptRenderings::~KeptRenderings() {
  for (const Block& block : blocks_) memory_.deallocate(block.bytes, block.size, 1);
}

void KeptRenderings::Keep(std::size_t id) {
  const std::size_t size = scratch_.bytes.size();
  // Whatever the memory refuses is not kept: the slots and the blocks stay
  // as they were, and the place is made afresh each time it comes.
  try {
    if (id > slots_.size()) slots_.resize(id);
    if (blocks_.empty() || block_used_ + size > blocks_.back().size) {
      blocks_.reserve(blocks_.size() + 1);
      const std::size_t block = std::max(kBlockBytes, size);
      blocks_.push_back({static_cast<char*>(memory_.allocate(block, 1)), block});
      block_used_ = 0;
    }
  } catch (const std::bad_alloc&) {
    return;
  }
  char* bytes = blocks_.back().bytes + block_used_;
  std::copy(scratch_.bytes.begin(), scratch_.bytes.end(), bytes);
  block_used_ += size;
  slots_[id - 1] = {bytes, static_cast<std::uint32_t>(size),
                    static_cast<std::uint32_t>(scratch_.mark),
                    scratch_.showable ? Slot::kShowable : Slot::kUnshowable};
}

}  // namespace guishudi::cli
