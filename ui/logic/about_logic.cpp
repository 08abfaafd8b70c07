/*
 * Builds the About window's texts and link targets, and turns pointer moves and clicks into view
 * calls. AboutHover's flags hold the hover state; AboutLogic has the view repaint only when one
 * changes.
 */
#include "ui/logic/about_logic.h"

#include "ui/logic/about_details.h"

namespace guishudi::ui::logic {
namespace {

// The full-width colon that ends each line's prefix.
constexpr std::string_view kColon = "：";

}  // namespace

std::string AuthorLine() { return std::string("作者：") + about::kAuthor; }
std::string ToolLine() { return std::string("工具：") + about::kTool; }
std::string QqLine() { return std::string("QQ：") + about::kQq; }
// LinkTarget splits at the full-width colon, so this prefix and WebLine's must keep it.
std::string MailLine() { return std::string("Email：") + about::kEmail; }
std::string WebLine() { return std::string("网站：") + about::kWeb; }

std::string LinkTarget(AboutLink link, std::string_view label_text) {
  const std::size_t colon = label_text.find(kColon);
  // Offsets are UTF-8 bytes: in "Email：" the colon is at 5 and takes 3, so the address starts at
  // 8. Without a colon only the scheme is returned.
  const std::string_view address = colon == std::string_view::npos
                                       ? std::string_view()
                                       : label_text.substr(colon + kColon.size());
  return (link == AboutLink::kMail ? std::string("mailto:") : std::string("http://")) +
         std::string(address);
}

std::string HelpText() {
  return "简要说明：\r\n"
         "1：此程序使用自己建立的数据格式，把手机归属地、邮编、区号、地名都集合在一个文件里。\r\n"
         "2：数据收集自互联网。\r\n"
         "3：手机号码至少要输入前7位才能查询。\r\n"
         "4：地名输入时，如果有省、市名，就用空格隔开。\r\n";
}

bool AboutHover::OverFreeArea() {
  // Read before the flags are cleared, or the change would be lost.
  const bool changed = mail_lit_ || web_lit_;
  mail_lit_ = false;
  web_lit_ = false;
  return changed;
}

bool AboutHover::OverLink(AboutLink link) {
  // The other label's flag stays as it is, so moving straight from one link to the other leaves
  // both lit.
  bool& lit = link == AboutLink::kMail ? mail_lit_ : web_lit_;
  const bool changed = !lit;
  lit = true;
  return changed;
}

void AboutLogic::FormMouseMove() {
  if (hover_.OverFreeArea()) view_.ShowHover(hover_);
}

void AboutLogic::LinkMouseMove(AboutLink link) {
  if (hover_.OverLink(link)) view_.ShowHover(hover_);
}

void AboutLogic::LinkClick(AboutLink link) {
  // The label's own text, so that what opens is what the user read.
  view_.OpenLink(LinkTarget(link, view_.LinkText(link)));
}

}  // namespace guishudi::ui::logic
