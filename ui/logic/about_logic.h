// The About window's small decisions, free of any window system: the lines
// it shows, where its two links lead, its help text, which link label is
// lit by the pointer, and what each of its events does. Both faces of the
// window (Qt, Win32) forward their events here and draw what they are
// told. Texts are UTF-8.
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

// What the About window's logic asks of a face. Texts are UTF-8.
class AboutView {
 public:
  virtual ~AboutView() = default;

  // The text a link label shows.
  [[nodiscard]] virtual std::string LinkText(AboutLink link) const = 0;
  // Paints the two link labels as hover has them lit.
  virtual void ShowHover(const AboutHover& hover) = 0;
  // Has the system open target; whether a program opened it is not the
  // window's business.
  virtual void OpenLink(const std::string& target) = 0;
  // The help box, owned by the window, with the information icon.
  virtual void ShowHelp(const std::string& text, std::string_view caption) = 0;
  // Ends the window, as its OK button does.
  virtual void CloseWindow() = 0;
};

// The About window's events, named after its controls: each face forwards
// its own events here and draws what it is told.
class AboutLogic {
 public:
  // REQUIRES: view outlives the logic.
  explicit AboutLogic(AboutView& view) : view_(view) {}

  void Button1Click() { view_.CloseWindow(); }
  void Button2Click() { view_.ShowHelp(HelpText(), kHelpCaption); }
  // The pointer over the window's free area, or over a link label.
  void FormMouseMove();
  void LabMailMouseMove() { LinkMouseMove(AboutLink::kMail); }
  void LabWebMouseMove() { LinkMouseMove(AboutLink::kWeb); }
  void LabMailClick() { LinkClick(AboutLink::kMail); }
  void LabWebClick() { LinkClick(AboutLink::kWeb); }

  [[nodiscard]] const AboutHover& hover() const { return hover_; }

 private:
  void LinkMouseMove(AboutLink link);
  void LinkClick(AboutLink link);

  AboutView& view_;
  AboutHover hover_;
};

}  // namespace guishudi::ui::logic
