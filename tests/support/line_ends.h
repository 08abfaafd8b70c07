// The window's text as the command line shows it on this system, and back:
// a single query's lines end in LF on Linux, in CR LF (the window's own) on
// Windows.
#pragma once

#include <string>
#include <string_view>

namespace guishudi::test {

#ifdef _WIN32
inline constexpr bool kShownWithCrLf = true;
#else
inline constexpr bool kShownWithCrLf = false;
#endif

// window_text (UTF-8, lines ending in CR LF) as a single query writes it.
[[nodiscard]] inline std::string ShownLines(std::string_view window_text) {
  std::string shown(window_text);
  if (kShownWithCrLf) return shown;
  for (std::size_t at = 0; (at = shown.find("\r\n", at)) != std::string::npos;) shown.erase(at, 1);
  return shown;
}

// The window's text of a single query's standard output: its line ends
// back as CR LF, less the line end the command line adds to the one text
// that has none (the no-match text).
[[nodiscard]] inline std::string WindowTextOfOutput(std::string_view out) {
  std::string text;
  for (const char c : out) {
    if (c == '\n' && !kShownWithCrLf) text += '\r';
    text += c;
  }
  constexpr std::string_view kNoMatch = "找不到符合的数据！\r\n";
  if (text.ends_with(kNoMatch)) text.resize(text.size() - 2);
  if (text.ends_with('\n') && !text.ends_with("\r\n")) text.pop_back();
  return text;
}

}  // namespace guishudi::test
