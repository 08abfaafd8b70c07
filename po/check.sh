#!/usr/bin/env bash
# Fails when a message of the command line's code has no Chinese
# translation in po/zh_CN.po: every text given to Tr() is looked for.
#   po/check.sh            check (run by the tests)
#   po/check.sh --update   add the new English messages to zh_CN.po, untranslated
set -euo pipefail
cd "$(dirname "$0")/.."
template="$(mktemp)"
trap 'rm -f "$template"' EXIT
xgettext --keyword=Tr --keyword=TrNoop --language=C++ --from-code=UTF-8 --no-location \
  --sort-output --package-name=guishudi -o "$template" $(find cli i18n ui/logic -name '*.cpp' -o -name '*.h' | sort)
sed -i 's/charset=CHARSET/charset=UTF-8/' "$template"
if [[ "${1:-}" == --update ]]; then
  msgmerge --quiet --update --no-fuzzy-matching --backup=none po/zh_CN.po "$template"
  exit 0
fi
msgcmp po/zh_CN.po "$template"
