// The command line's own words in the user's language: English as written
// in the code, Chinese under a zh_* locale, from the catalogue that
// po/zh_CN.po is compiled into at build time. The window's fixed texts
// never pass through here: they are shown byte for byte, as the window
// shows them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace guishudi {

// Chooses the language of messages from the environment (LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG, as every GNU program does) and finds the
// catalogue in locale/ beside the program, where the build and the install
// both put it. Called once, by main, before any message is made. Without a
// catalogue (or on Windows, which has no gettext) every message stays
// English.
void StartTranslations();

// english in the chosen language, as UTF-8 whatever the locale's own
// character set; english itself when the catalogue has no translation.
// The text must be a literal, so that xgettext finds it (keyword Tr).
[[nodiscard]] const char* Tr(const char* english);

// Marks a literal for the catalogue where it is defined, for a text that
// Tr() is given later by name (a constant used in several places).
[[nodiscard]] constexpr const char* TrNoop(const char* english) { return english; }

// pattern with each "{1}", "{2}", … replaced by that argument: a translation
// may put them in another order, as Chinese often does.
[[nodiscard]] std::string Fill(std::string_view pattern,
                               std::initializer_list<std::string_view> args);

}  // namespace guishudi
