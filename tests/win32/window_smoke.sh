#!/usr/bin/env bash
# The Windows window as a user meets it, under wine on a virtual screen
# (Xvfb), driven with xdotool:
#   - the window opens with its title, its client area 390 x 359 pixels;
#   - a number typed and 查询 clicked fill the memo with exactly the text
#     the Linux program gives for the same number and database (read back
#     through the clipboard, which wine shares with X);
#   - the input field refuses a hundredth digit;
#   - the About window opens from its button, its e-mail link turns white
#     under the pointer and back over the free area, Esc leaves it open (it
#     has no cancel button), Enter on its focused 确定 closes it;
#   - a second copy started meanwhile says the database is in use;
#   - the convert button, both questions answered Yes, rebuilds address.dat
#     from the sample sources byte for byte as the Linux program does;
#   - a screenshot of the window with its title bar is written;
#   - at 144 dots per inch the window is half as large again.
#
# Usage: window_smoke.sh WINDOWS_BIN_DIR LINUX_CLI SAMPLE_DIR OUT_DIR
# WINDOWS_BIN_DIR holds guishudi.exe and address.dat; LINUX_CLI is the
# Linux guishudi-cli; SAMPLE_DIR the three sources; OUT_DIR gets the
# screenshot (guishudi-window.png), the wine prefix and a work directory.
set -euo pipefail

bin_dir=$(realpath "$1")
linux_cli=$(realpath "$2")
sample_dir=$(realpath "$3")
out_dir=$(mkdir -p "$4" && realpath "$4")

title='手机归属地、邮编、区号查询'
number=13959112345

work="${out_dir}/window-smoke"
rm -rf "${work}"
mkdir -p "${work}/app" "${work}/linux"
cp "${bin_dir}/guishudi.exe" "${bin_dir}/address.dat" "${work}/app/"

# A wine prefix of its own, made once and kept: the tests' window settings
# stay out of anyone's own prefix.
export WINEPREFIX="${out_dir}/wine-window"
export WINEDEBUG=-all
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8

started=()
xvfb_pid=
cleanup() {
  local pid
  for pid in "${started[@]}"; do kill "${pid}" 2>/dev/null || true; done
  wineserver -k 2>/dev/null || true
  if [[ -n "${xvfb_pid}" ]]; then kill "${xvfb_pid}" 2>/dev/null || true; fi
}
trap cleanup EXIT

fail() {
  echo "window smoke test FAILED: $*" >&2
  exit 1
}

# A free display of Xvfb's own choosing.
display_file="${work}/display"
Xvfb -displayfd 7 -screen 0 1024x768x24 -nolisten tcp 7>"${display_file}" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [[ -s "${display_file}" ]] && break
  sleep 0.1
done
[[ -s "${display_file}" ]] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "${display_file}")"

if [[ ! -f "${WINEPREFIX}/system.reg" ]]; then
  echo "Making the wine prefix ${WINEPREFIX}"
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
fi
# What an earlier run that stopped half-way may have left set.
wine reg delete 'HKCU\Software\Wine\X11 Driver' /v Decorated /f >/dev/null 2>&1 || true
wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true
wineserver -k 2>/dev/null || true
# Debian's wine does not look for its own fonts where fonts-wine puts them;
# without Marlett the title bar's buttons show letters.
if [[ -f /usr/share/wine/fonts/marlett.ttf ]]; then
  cp /usr/share/wine/fonts/marlett.ttf "${WINEPREFIX}/drive_c/windows/Fonts/"
fi

# Visible windows titled exactly $1, one id a line.
windows_titled() {
  xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true
}

# Waits for a visible window titled $1 that is not among $2 (ids), and
# prints its id.
wait_new_window() {
  local id
  # A minute: after the wine server was stopped (the dpi case), a loaded
  # machine can take most of that to start it and the program again.
  for _ in $(seq 1 600); do
    for id in $(windows_titled "$1"); do
      if ! grep -qx "${id}" <<<"${2:-}"; then
        echo "${id}"
        return 0
      fi
    done
    sleep 0.1
  done
  fail "no window titled $1 appeared"
}

wait_gone() {
  for _ in $(seq 1 300); do
    xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
    xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable' || return 0
    sleep 0.1
  done
  fail "window $1 did not close"
}

# Clicks at a point of a window's client area (wine's X window is the
# client area when nothing decorates it).
click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# The colour of a pixel of a window's client area, as ImageMagick names it.
pixel() {
  import -window "$1" png:- | convert png:- -format "%[pixel:p{$2,$3}]" info:
}

clipboard() {
  xclip -o -selection clipboard 2>/dev/null | tr -d '\r' || true
}

# Each copy of the program logs the texts of its message boxes as wine
# traces them (L"..." with \XXXX for what is not ASCII).
runs=0
start_program() {
  runs=$((runs + 1))
  log="${work}/run-${runs}.log"
  (cd "${work}/app" && WINEDEBUG=-all,+msgbox exec wine ./guishudi.exe >/dev/null 2>"${log}") &
  started+=($!)
}

# The text of the last message box a copy showed, from its log ($1).
last_box_text() {
  python3 -c '
import re, sys
texts = re.findall(r"MSGBOX_OnInit L\"(.*)\"", open(sys.argv[1], encoding="utf-8", errors="replace").read())
unescape = lambda t: re.sub(r"\\([0-9a-fA-F]{4})", lambda m: chr(int(m.group(1), 16)), t)
print(unescape(texts[-1]) if texts else "")' "$1"
}

echo "--- the window opens"
start_program
main=$(wait_new_window "${title}")
main_log="${log}"
geometry=$(xwininfo -id "${main}")
width=$(awk '/Width:/ {print $2}' <<<"${geometry}")
height=$(awk '/Height:/ {print $2}' <<<"${geometry}")
[[ "${width}x${height}" == "390x359" ]] || fail "client area ${width}x${height}, not 390x359"
echo "ok: '${title}', client area ${width}x${height}"

echo "--- queries"
sleep 0.5
# The number of the open-data database, and one of the sample's.
sample_number="$(sed -n 2p "${sample_dir}/address.txt" | cut -d'*' -f1)1234"
for query in "${number}" "${sample_number}"; do
  click "${main}" 212 54         # into the input field
  xdotool key End shift+Home BackSpace
  xdotool type --delay 30 "${query}"
  click "${main}" 344 53         # 查询
  sleep 0.5
  click "${main}" 190 200        # into the memo
  xdotool key ctrl+a ctrl+c
  sleep 0.5
  shown=$(clipboard)
  expected=$("${linux_cli}" --dir "${work}/app" query mobile "${query}" | tr -d '\r')
  if [[ "${shown}" != "${expected}" ]]; then
    diff <(echo "${expected}") <(echo "${shown}") >&2 || true
    fail "the memo does not hold the Linux program's answer for ${query}"
  fi
  echo "ok: the memo holds the Linux program's answer for ${query}:"
  sed 's/^/    /' <<<"${shown}"
done

echo "--- the input's limit"
click "${main}" 212 54
xdotool key End shift+Home BackSpace
xdotool type --delay 5 "$(printf '1%.0s' $(seq 1 100))"
xdotool key ctrl+a ctrl+c
sleep 0.5
kept=$(clipboard)
[[ "${kept}" == "$(printf '1%.0s' $(seq 1 99))" ]] ||
  fail "the input field took ${#kept} digits of 100, not 99"
echo "ok: the input field refused the hundredth digit"

echo "--- the About window"
click "${main}" 56 22            # 关于软件
about=$(wait_new_window '关于软件')
# The e-mail link turns white under the pointer and back over the free area.
xdotool mousemove --window "${about}" 60 166
sleep 0.5
lit=$(pixel "${about}" 9 159)
xdotool mousemove --window "${about}" 200 140
sleep 0.5
unlit=$(pixel "${about}" 9 159)
[[ "${lit}" == "srgb(255,255,255)" && "${unlit}" != "${lit}" ]] ||
  fail "the e-mail link's hover colour: ${lit} under the pointer, ${unlit} after"
xdotool key Escape
sleep 0.7
xwininfo -id "${about}" 2>/dev/null | grep -q IsViewable || fail "Esc closed the About window"
xdotool key Return               # 确定 has the focus
wait_gone "${about}"
echo "ok: the e-mail link lit under the pointer; Esc left the window open, Enter on 确定 closed it"

echo "--- a second copy"
start_program
box=$(wait_new_window "${title}" "${main}")
box_text=$(last_box_text "${log}")
in_use='软件目录下的“address.dat”数据库正被另一个程序使用，暂时无法打开！'
grep -qF "${in_use}" <<<"${box_text}" || fail "the second copy did not say: ${in_use} (it said: ${box_text})"
xdotool windowfocus --sync "${box}" key Return
wait_gone "${box}"
second=$(wait_new_window "${title}" "${main}")
xdotool windowfocus --sync "${second}" key alt+F4
wait_gone "${second}"
echo "ok: the second copy said the database is in use"

echo "--- a conversion of the sample sources"
cp "${sample_dir}/address.txt" "${sample_dir}/address_ext.txt" "${sample_dir}/全国邮编与区号.txt" "${work}/app/"
cp "${sample_dir}/address.txt" "${sample_dir}/address_ext.txt" "${sample_dir}/全国邮编与区号.txt" "${work}/linux/"
"${linux_cli}" --dir "${work}/linux" convert >/dev/null
click "${main}" 21 22            # 转换数据库
first=$(wait_new_window '提示')
xdotool key y
wait_gone "${first}"
second_question=$(wait_new_window '提示')
xdotool key y
wait_gone "${second_question}"
done_box=$(wait_new_window '完成')
converted=$(last_box_text "${main_log}")
grep -qF '数据转换成功' <<<"${converted}" || fail "no success notice after the conversion: ${converted}"
xdotool windowfocus --sync "${done_box}" key Return
wait_gone "${done_box}"
cmp "${work}/app/address.dat" "${work}/linux/address.dat" ||
  fail "the window's conversion differs from the Linux program's"
echo "ok: address.dat as the Linux program makes it, byte for byte"

echo "--- closing"
xdotool windowfocus --sync "${main}" key alt+F4
wait_gone "${main}"
echo "ok"

echo "--- a screenshot with the title bar, as wine draws it"
# The database given, not the sample's conversion.
cp "${bin_dir}/address.dat" "${work}/app/"
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
start_program
framed=$(wait_new_window "${title}")
sleep 0.5
xdotool type --delay 30 "${number}"
xdotool key shift+Tab space     # 查询, which is before the input in tab order
# The pointer off the window, so that no hint covers it.
xdotool mousemove 0 0
sleep 1
import -window "${framed}" "${out_dir}/guishudi-window.png"
xdotool windowfocus --sync "${framed}" key alt+F4
wait_gone "${framed}"
wine reg delete 'HKCU\Software\Wine\X11 Driver' /v Decorated /f >/dev/null 2>&1
echo "wrote ${out_dir}/guishudi-window.png"

echo "--- at 144 dots per inch"
# The windows scale themselves to the monitor: a 390 x 359 client area at
# 96 dpi is 585 x 539 at 144 (359 * 1.5 rounded).
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
wineserver -k 2>/dev/null || true
start_program
scaled=$(wait_new_window "${title}")
geometry=$(xwininfo -id "${scaled}")
width=$(awk '/Width:/ {print $2}' <<<"${geometry}")
height=$(awk '/Height:/ {print $2}' <<<"${geometry}")
xdotool windowfocus --sync "${scaled}" key alt+F4
wait_gone "${scaled}"
wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1
wineserver -k 2>/dev/null || true
[[ "${width}x${height}" == "585x539" ]] || fail "client area ${width}x${height} at 144 dpi, not 585x539"
echo "ok: client area ${width}x${height}"
echo "window smoke test passed"
