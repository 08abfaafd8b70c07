#!/usr/bin/env bash
# Installs the Debian packages into a scratch root, as dpkg would unpack
# them, and uses the programs from there as a user of the system install
# would: a query and a batch through the links on the PATH, an export and a
# convert into a folder of the user's, the manual pages and the completion,
# and the window on a virtual screen, which must open on its database.
#
#   package_test.sh PACKAGE_DIR
set -euo pipefail
packages=("$(realpath "$1")"/*.deb)
work="$(mktemp -d)"
xvfb_pid=
window_pid=
cleanup() {
  if [[ -n ${window_pid} ]]; then kill "${window_pid}" 2>/dev/null || true; fi
  if [[ -n ${xvfb_pid} ]]; then kill "${xvfb_pid}" 2>/dev/null || true; fi
  rm -rf "${work}"
}
trap cleanup EXIT
fail() {
  echo "package test FAILED: $*" >&2
  exit 1
}

root="${work}/root"
for deb in "${packages[@]}"; do
  dpkg-deb -x "${deb}" "${root}"
done
bin="${root}/usr/bin"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

echo "--- a query through the link on the PATH"
answer="$("${bin}/guishudi-cli" query mobile 13959112345)"
grep -q '^地名：福建省福州市' <<<"${answer}" || fail "query: ${answer}"
grep -q '区号：0591' <<<"${answer}" || fail "query without regions: ${answer}"

echo "--- a batch"
batch="$(printf '13800138000\n15012345678\n' | "${bin}/guishudi-cli" query mobile --format csv -)"
[[ $(wc -l <<<"${batch}") == 3 ]] || fail "batch: ${batch}"

echo "--- the sources out into a folder of the user's, converted there"
mine="${work}/mine"
"${bin}/guishudi-cli" export sources "${mine}" >/dev/null
"${bin}/guishudi-cli" --dir "${mine}" convert >/dev/null
program_dir="$(dirname "$(readlink -f "${bin}/guishudi-cli")")"
cmp "${mine}/address.dat" "${program_dir}/address.dat" ||
  fail "the sources exported and converted again did not give the installed database"
# Beside the database: the licence, the notices and the very sources it was
# made from, so that a convert there can be undone.
for file in LICENSE NOTICE; do
  [[ -f ${program_dir}/${file} ]] || fail "${file} is not beside the installed database"
done
for file in address.txt address_ext.txt 全国邮编与区号.txt; do
  cmp "${program_dir}/${file}" "${mine}/${file}" || fail "the installed ${file} is not the database's"
done

echo "--- a convert in the system's program directory, by a user who may not write it"
# As root, the check runs as nobody; otherwise the scratch root is the
# user's own and is made read-only for it.
chmod 755 "${work}"
as_user=()
if ((EUID == 0)); then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  chmod a-w "${program_dir}"
fi
status=0
refusal="$("${as_user[@]}" "${bin}/guishudi-cli" convert 2>&1)" || status=$?
[[ -w ${program_dir} ]] || chmod u+w "${program_dir}" 2>/dev/null || true
[[ ${status} == 1 ]] || fail "convert in the program directory: status ${status}: ${refusal}"
grep -q "cannot convert in ${program_dir}/: this directory may not be written" <<<"${refusal}" ||
  fail "convert in the program directory said: ${refusal}"
grep -q -- "--dir DIR convert" <<<"${refusal}" || fail "the refusal names no way that works"

echo "--- the manual pages and the completion"
for page in guishudi guishudi-cli; do
  MANPATH="${root}/usr/share/man" man -P cat "${page}" 2>/dev/null | grep -q -- '--version' ||
    fail "man ${page} gives no page"
done
MANPATH="${root}/usr/share/man" man -P cat guishudi-cli 2>/dev/null | grep -q 'export sources' ||
  fail "man guishudi-cli does not tell of export"
here="$(dirname "$(realpath "$0")")"
"${here}/completion_test.sh" "${root}/usr/share/bash-completion/completions/guishudi-cli" >/dev/null ||
  fail "the installed completion"

echo "--- a program of someone else's, built on the library's packages"
if [[ -f ${root}/usr/include/guishudi/guishudi.h ]]; then
  libdir="$(dirname "$(find "${root}/usr/lib" -name 'libguishudi.so' | head -n1)")"
  cat >"${work}/lookup.c" <<'C'
#include <guishudi/guishudi.h>
#include <stdio.h>
int main(int argc, char** argv) {
  guishudi_db* db;
  if (argc != 2 || guishudi_open(argv[1], &db) != GUISHUDI_OK) return 1;
  guishudi_answer answer;
  if (guishudi_mobile(db, "13959112345", &answer) != GUISHUDI_OK) return 2;
  printf("%s %s\n", answer.place->place ? answer.place->place : "?",
         answer.card_type ? answer.card_type : "?");
  guishudi_close(db);
  return 0;
}
C
  cc -o "${work}/lookup" "${work}/lookup.c" -I"${root}/usr/include" -L"${libdir}" -lguishudi
  found="$(LD_LIBRARY_PATH="${libdir}" "${work}/lookup" "${program_dir}")" ||
    fail "the library did not answer from the installed database"
  [[ ${found} == "福建省福州市 中国移动" ]] || fail "the library answered '${found}'"
fi

echo "--- the Python module and the SQLite extension, from the scratch root"
python_dir="${root}/usr/lib/python3/dist-packages"
if [[ -d ${python_dir}/guishudi ]]; then
  found="$(PYTHONPATH="${python_dir}" python3 -c '
import sys, guishudi
with guishudi.open(sys.argv[1]) as db:
    answer = db.mobile("13959112345")
    print(answer.place, answer.card_type)' "${program_dir}")" || fail "the Python module did not answer"
  [[ ${found} == "福建省福州市 中国移动" ]] || fail "the Python module answered '${found}'"
fi
extension="$(find "${root}/usr/lib" -name 'mod_guishudi.so' | head -n1)"
if [[ -n ${extension} ]] && command -v sqlite3 >/dev/null; then
  found="$(printf '.load %s\nselect guishudi_use('"'"'%s'"'"');\nselect guishudi_place('"'"'13959112345'"'"');\n' \
    "${extension%.so}" "${program_dir}" | sqlite3 -bail :memory: | tail -n1)" ||
    fail "the SQLite extension did not answer"
  [[ ${found} == "福建省福州市" ]] || fail "the SQLite extension answered '${found}'"
fi

echo "--- the window on a virtual screen"
title="手机归属地、邮编、区号查询"
# Xvfb writes its display's number when it is ready to take clients.
exec {display_fd}< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null)
xvfb_pid=$!
read -r display <&"${display_fd}" || fail "Xvfb did not start"
DISPLAY=":${display}" QT_QPA_PLATFORM=xcb "${bin}/guishudi" &
window_pid=$!
# The first window it shows: the main window when it opened its database,
# the missing-database notice (the same title, another size) otherwise.
window="$(DISPLAY=":${display}" xdotool search --sync --onlyvisible --name "^${title}\$" | head -n1)"
geometry="$(DISPLAY=":${display}" xdotool getwindowgeometry "${window}" | sed -n 's/.*Geometry: //p')"
[[ ${geometry} == 390x359 ]] || fail "the window's first window is ${geometry}, not the main window"
kill "${window_pid}"
wait "${window_pid}" 2>/dev/null || true
window_pid=

echo "package test passed: ${packages[*]##*/}"
