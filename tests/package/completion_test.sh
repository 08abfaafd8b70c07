#!/usr/bin/env bash
# The bash completion of guishudi-cli and guishudi, as bash-completion loads
# it: each case is the words typed so far (the last one being completed) and
# the candidates the completion offers, in a folder that holds one file and
# one directory.
#
#   completion_test.sh COMPLETION_FILE
set -euo pipefail
completion_file="$(realpath "$1")"
bash_completion=/usr/share/bash-completion/bash_completion
if [[ ! -f ${bash_completion} ]]; then
  echo "bash-completion is not installed" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "${work}"' EXIT
mkdir "${work}/sources"
touch "${work}/phone.dat"
cd "${work}"

# bash-completion is written for an interactive shell, not for -e and -u.
set +eu
# shellcheck disable=SC1090
source "${bash_completion}"
source "${completion_file}"

failures=0
# check "EXPECTED" WORD...: completes the last WORD after the others.
check() {
  local expected="$1"
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  local function
  function="$(complete -p "$1" | sed 's/.*-F \([^ ]*\) .*/\1/')"
  "${function}" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got="$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//')"
  if [[ ${got} != "${expected}" ]]; then
    echo "FAILED: '$*': expected '${expected}', got '${got}'" >&2
    failures=$((failures + 1))
  fi
}

check "convert export import query" guishudi-cli ""
check "query" guishudi-cli q
check "--dir" guishudi-cli --d
check "sources" guishudi-cli --dir ""
check "areacode mobile place postcode" guishudi-cli query ""
check "place postcode" guishudi-cli --dir sources query p
check "-" guishudi-cli query mobile ""
check "--format" guishudi-cli query mobile --form
check "csv json text tsv xlsx" guishudi-cli query mobile --format ""
check "csv tsv xlsx" guishudi-cli export table t.csv --format ""
check "gbk utf-8" guishudi-cli query mobile --encoding ""
check "--force" guishudi-cli import phone.dat --fo
check "phone.dat sources" guishudi-cli import ""
check "phone.dat sources table" guishudi-cli export ""
check "phone.dat sources" guishudi-cli export table ""
check "--force --format" guishudi-cli export table t.csv --f
check "sources" guishudi-cli export sources ""
check "phone.dat sources" guishudi-cli export phone.dat ""
check "phone.dat sources" guishudi-cli import phone.dat --report ""
check "--help --version" guishudi --
check "--raw" guishudi-cli convert --r

if ((failures > 0)); then
  exit 1
fi
echo "completion: every case offered what it should"
