// The About window's shared decisions: what its links open, its help text,
// and the hover effect of the two link labels over a run of pointer moves.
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

}  // namespace
}  // namespace guishudi::ui::logic
