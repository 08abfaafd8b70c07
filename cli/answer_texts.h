// What the batch's formats share: the conversions of an answer's GBK texts,
// and what each keeps of the places it has written, so that a place that
// comes back is written from what was made of it the first time.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/gbk_codec.h"
#include "cli/gbk_decoder.h"
#include "core/query.h"

namespace guishudi::cli {

class AnswerTexts {
 public:
  AnswerTexts() : decoder_(codec_) {}

  // Appends the UTF-8 form of gbk; false, with out unchanged, when gbk has
  // none.
  [[nodiscard]] bool AppendUtf8(std::string_view gbk, std::string& out);

  // The same for a piece of a text that may begin or end inside a
  // character (a province split off a place name): a byte that is no
  // character becomes U+FFFD.
  void AppendUtf8Lossy(std::string_view gbk, std::string& out);

  // Appends the GBK form of utf8, with ? for each character GBK lacks.
  void AppendGbkLossy(std::string_view utf8, std::string& out) const;

  // Why a result cannot be written in UTF-8, as a single query says it.
  [[nodiscard]] std::string Unshowable(const QueryAnswer& answer) const;

 private:
  GbkCodec codec_;
  GbkDecoder decoder_;
};

// What a format makes of each place kept by the session, kept under the
// place's id up to kMaxBytes; a place beyond that, or one the session did
// not keep, is made afresh each time. Rendered gives its size with bytes().
template <typename Rendered>
class KeptPlaces {
 public:
  static constexpr std::size_t kMaxBytes = std::size_t{8} << 20;

  template <typename Render>
  const Rendered& Of(const MobilePlace& place, const Render& render) {
    const std::size_t id = place.kept_id;
    if (id != 0 && id <= kept_.size() && kept_[id - 1]) return *kept_[id - 1];
    scratch_ = render();
    if (id == 0) return scratch_;
    std::size_t cost = sizeof(Rendered) + scratch_.bytes() + 16;
    if (id > kept_.capacity())
      cost += (std::max(id, 2 * kept_.capacity()) - kept_.capacity()) * sizeof(kept_[0]);
    if (bytes_ + cost > kMaxBytes) return scratch_;
    bytes_ += cost;
    if (id > kept_.capacity()) kept_.reserve(std::max(id, 2 * kept_.capacity()));
    if (id > kept_.size()) kept_.resize(id);
    kept_[id - 1] = std::make_unique<Rendered>(std::move(scratch_));
    return *kept_[id - 1];
  }

 private:
  std::vector<std::unique_ptr<Rendered>> kept_;
  Rendered scratch_;
  std::size_t bytes_ = 0;
};

}  // namespace guishudi::cli
