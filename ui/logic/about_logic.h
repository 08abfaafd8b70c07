// The About window's small decisions, free of any window system: the lines
// it shows, where its two links lead, its help text, and which link label
// is lit by the pointer. Both faces of the window (Qt, Win32) draw from
// here. Texts are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace guishudi::ui::logic {

// The maker's lines: a fixed prefix and the detail the build was given.
[[nodiscard]] std::string AuthorLine();
[[nodiscard]] std::string ToolLine();
[[nodiscard]] std::string QqLine();
[[nodiscard]] std::string MailLine();
[[nodiscard]] std::string WebLine();

enum class AboutLink { kMail, kWeb };

// What the shell is asked to open for a link label showing label_text:
// "mailto:" or "http://" and the address the label shows after its "：".
// The label's own text, not the build's detail, so that what is opened is
// always what the user read and clicked.
[[nodiscard]] std::string LinkTarget(AboutLink link, std::string_view label_text);

inline constexpr char kHelpCaption[] = "说明";
// The five lines of the help box, each ending in CR LF.
[[nodiscard]] std::string HelpText();

// The hover effect of the two link labels. A label lights up (white) when
// the pointer moves over it and goes back to the window's colour only when
// the pointer moves over the window's free area; moving over any other
// control changes nothing. Each call says whether a colour changed.
class AboutHover {
 public:
  [[nodiscard]] bool Lit(AboutLink link) const {
    return link == AboutLink::kMail ? mail_lit_ : web_lit_;
  }
  bool OverFreeArea();
  bool OverLink(AboutLink link);

 private:
  bool mail_lit_ = false;
  bool web_lit_ = false;
};

}  // namespace guishudi::ui::logic
