#include "i18n/translate.h"

#include <cstddef>
#include <optional>
#include <vector>

#include "core/file/file.h"

#if GUISHUDI_NLS
#include <libintl.h>

#include <clocale>
#endif

namespace guishudi {
namespace {

[[maybe_unused]] constexpr const char* kDomain = "guishudi";

}  // namespace

void StartTranslations() {
#if GUISHUDI_NLS
  // Only the messages' category: numbers, character classes and sorting
  // stay the C library's defaults, so no answer's bytes depend on the
  // locale.
  std::setlocale(LC_MESSAGES, "");
  const std::optional<std::string> dir = ResolveAppDir();
  if (!dir) return;
  const std::string catalogues = *dir + "locale";
  bindtextdomain(kDomain, catalogues.c_str());
  // The program writes UTF-8 whatever the terminal's locale says; the C
  // library's own words (strerror's) too, which it would otherwise give in
  // the character set of LC_CTYPE, left as "C" here: as question marks.
  bind_textdomain_codeset(kDomain, "UTF-8");
  bind_textdomain_codeset("libc", "UTF-8");
  textdomain(kDomain);
#endif
}

const char* Tr(const char* english) {
#if GUISHUDI_NLS
  return dgettext(kDomain, english);
#else
  return english;
#endif
}

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
  const std::vector<std::string_view> values(args);
  std::string out;
  out.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // "{n}" with n one digit from 1: the n-th argument; anything else is
    // the pattern's own text.
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
        pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '1');
      if (n < values.size()) {
        out.append(values[n]);
        i += 2;
        continue;
      }
    }
    out.push_back(pattern[i]);
  }
  return out;
}

}  // namespace guishudi
