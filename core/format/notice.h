// A message for the user, handed by the core to whichever front end shows it.
#pragma once

#include <string>

namespace guishudi {

enum class NoticeIcon { kNone, kInformation, kWarning, kStop };

struct Notice {
  std::string text;     // GBK
  std::string caption;  // GBK; empty for a plain notice, which shows the program's title
  NoticeIcon icon = NoticeIcon::kNone;

  [[nodiscard]] bool plain() const { return caption.empty(); }
  friend bool operator==(const Notice&, const Notice&) = default;
};

}  // namespace guishudi
