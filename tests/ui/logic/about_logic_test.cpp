// The About window's shared decisions: what its links open, its help text,
// the hover effect of the two link labels over a run of pointer moves, and
// what each event asks of a face.
#include "ui/logic/about_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/logic/about_details.h"

namespace guishudi::ui::logic {
namespace {

TEST(AboutLogicTest, LinksOpenWhatTheLabelsShow) {
  struct Case {
    const char* name;
    AboutLink link;
    std::string label;
    std::string target;
  };
  const std::vector<Case> cases = {
      {"the built web line", AboutLink::kWeb, WebLine(), std::string("http://") + about::kWeb},
      {"the built mail line", AboutLink::kMail, MailLine(), std::string("mailto:") + about::kEmail},
      // Everything after the first colon is the address, colons and all.
      {"an address with a colon of its own", AboutLink::kWeb, "网站：example.org/a：b",
       "http://example.org/a：b"},
      {"no address at all", AboutLink::kMail, "Email：", "mailto:"},
      {"no colon: nothing is taken for an address", AboutLink::kWeb, "网站", "http://"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LinkTarget(c.link, c.label), c.target);
  }
}

TEST(AboutLogicTest, HelpTextIsFiveLinesEachEndingInCrLf) {
  const std::string help = HelpText();
  EXPECT_EQ(help.rfind("简要说明：\r\n1：", 0), 0u);
  std::size_t lines = 0;
  for (std::size_t at = help.find("\r\n"); at != std::string::npos;
       at = help.find("\r\n", at + 2)) {
    ++lines;
  }
  EXPECT_EQ(lines, 5u);
  EXPECT_TRUE(help.ends_with("\r\n"));
  EXPECT_EQ(help.find('\n'), help.find("\r\n") + 1);
}

TEST(AboutLogicTest, LinkLabelsLightUntilThePointerCrossesTheFreeArea) {
  enum Move { kFree, kMail, kWeb };
  struct Case {
    const char* name;
    std::vector<Move> moves;
    bool mail_lit;
    bool web_lit;
    // How many of the moves changed a colour, so a face repaints only then.
    int changes;
  };
  const std::vector<Case> cases = {
      {"nothing yet", {}, false, false, 0},
      {"over the web address", {kWeb}, false, true, 1},
      {"over the e-mail address, again and again", {kMail, kMail, kMail}, true, false, 1},
      {"both lit at once", {kWeb, kMail}, true, true, 2},
      {"the free area gives both back", {kWeb, kMail, kFree}, false, false, 3},
      {"the free area with nothing lit changes nothing", {kFree, kFree}, false, false, 0},
      {"lit again after the free area", {kMail, kFree, kWeb}, false, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AboutHover hover;
    int changes = 0;
    for (const Move move : c.moves) {
      const bool changed = move == kFree   ? hover.OverFreeArea()
                           : move == kMail ? hover.OverLink(AboutLink::kMail)
                                           : hover.OverLink(AboutLink::kWeb);
      changes += changed ? 1 : 0;
    }
    EXPECT_EQ(hover.Lit(AboutLink::kMail), c.mail_lit);
    EXPECT_EQ(hover.Lit(AboutLink::kWeb), c.web_lit);
    EXPECT_EQ(changes, c.changes);
  }
}

// A face that records what it is asked.
class FakeAboutView final : public AboutView {
 public:
  std::string mail_label = MailLine();
  std::string web_label = WebLine();
  std::vector<std::string> calls;

  [[nodiscard]] std::string LinkText(AboutLink link) const override {
    return link == AboutLink::kMail ? mail_label : web_label;
  }
  void ShowHover(const AboutHover& hover) override {
    calls.push_back(std::string("hover mail=") + (hover.Lit(AboutLink::kMail) ? "1" : "0") +
                    " web=" + (hover.Lit(AboutLink::kWeb) ? "1" : "0"));
  }
  void OpenLink(const std::string& target) override { calls.push_back("open " + target); }
  void ShowHelp(const std::string& text, std::string_view caption) override {
    calls.push_back("help " + std::string(caption) + " " + std::to_string(text == HelpText()));
  }
  void CloseWindow() override { calls.push_back("close"); }
};

TEST(AboutLogicTest, EachEventAsksTheFaceForWhatItShows) {
  FakeAboutView view;
  view.web_label = "网站：example.org/other";  // what the label shows now, not the built line
  AboutLogic logic(view);
  logic.LabWebMouseMove();
  logic.LabWebMouseMove();  // already lit: nothing to repaint
  logic.LabMailMouseMove();
  logic.FormMouseMove();
  logic.FormMouseMove();  // nothing lit: nothing to repaint
  logic.LabWebClick();
  logic.LabMailClick();
  logic.Button2Click();
  logic.Button1Click();
  const std::vector<std::string> expected = {
      "hover mail=0 web=1",
      "hover mail=1 web=1",
      "hover mail=0 web=0",
      "open http://example.org/other",
      std::string("open mailto:") + about::kEmail,
      "help 说明 1",
      "close",
  };
  EXPECT_EQ(view.calls, expected);
}

}  // namespace
}  // namespace guishudi::ui::logic
