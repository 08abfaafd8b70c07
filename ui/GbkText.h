// The window layer's edge between Qt's Unicode strings and the core's GBK
// bytes. Both directions use Qt's real "GBK" codec and report a text that
// does not convert instead of putting question marks in its place.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace guishudi::ui {

// The GBK bytes of text, or nothing when the codec is missing or text holds
// a character GBK has no code for.
[[nodiscard]] std::optional<std::string> ToGbk(const QString& text);

// The text of GBK bytes, or nothing when the codec is missing or the bytes
// are not GBK (a lone lead byte at the end included).
[[nodiscard]] std::optional<QString> FromGbk(std::string_view bytes);

// Line ends as the core writes them (CR LF) turned into the '\n' that Qt's
// text widgets expect; a CR left in would show as a second line break.
[[nodiscard]] QString ToDisplayLines(QString text);

}  // namespace guishudi::ui
