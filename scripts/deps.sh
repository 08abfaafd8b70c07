# Debian packages the project needs, and a function that installs the ones
# that are missing. Sourced by scripts/test, scripts/run, scripts/windows
# and scripts/package.

# Build and test: compiler, CMake, clang-format, GoogleTest, Google Benchmark, Qt 6
# Widgets (with moc and uic), libphonenumber's geocoder for the data
# builder, a CJK font so every Chinese text is drawn, Qt's own Chinese
# button texts, and Python, whose json and csv modules read the batch's
# output back in a test. iconv's GBK tables come with libc. gettext
# compiles the command line's Chinese messages and checks that each has
# its translation; libc-l10n has the C library's own (strerror's) in Chinese. help2man makes the manual pages from the programs'
# --help. python3-dev builds the Python module over the C library; numpy
# carries its columns and pandas its frames; dask and distributed run the
# Dask example's test on a local cluster; libsqlite3-dev builds the SQLite
# extension, which Debian's sqlite3 shell loads in its test.
# libxlsxwriter-dev writes the command line's --format xlsx; LibreOffice
# Calc (libreoffice-calc) reads those workbooks and its CSV back in their
# test, as a spreadsheet user's would. This list is what the Linux program
# needs to be built and run (scripts/run).
GUISHUDI_PACKAGES=(
  build-essential cmake pkg-config clang-format python3
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  libphonenumber-dev libicu-dev
  fonts-noto-cjk qt6-translations-l10n gettext libc-l10n
  help2man
  python3-dev python3-numpy python3-pandas python3-dask python3-distributed
  sqlite3 libsqlite3-dev
  libxlsxwriter-dev libreoffice-calc
)

# The Debian packages (scripts/package and its test): dpkg-deb and
# dpkg-shlibdeps build them and find their dependencies, lintian checks
# them; the test reads the installed manual pages with man-db, completes
# with bash-completion, and starts the installed window on Xvfb, where
# xdotool finds it.
GUISHUDI_PACKAGING_PACKAGES=(
  dpkg-dev lintian man-db bash-completion xvfb xdotool
)

# Windows (scripts/windows and the Windows half of scripts/test): the
# mingw-w64 compiler with POSIX threads (the default one has no
# std::thread), GoogleTest's sources to build for it, wine to run what it
# makes, the zh_CN.UTF-8 locale without which wine garbles Chinese
# arguments, zip and unzip for the package. The Windows window: rsvg-convert and
# icotool make its icons from the SVG drawings; wine's own fonts draw its
# title bar's buttons; Xvfb, xdotool, xclip and ImageMagick's import run,
# drive, read back and photograph it in the smoke test.
GUISHUDI_WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix googletest wine wine64 locales zip unzip
  librsvg2-bin icoutils fonts-wine xvfb xdotool xclip imagemagick
)

guishudi_install_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if ((${#missing[@]} == 0)); then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=()
  if ((EUID != 0)); then
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# Makes the zh_CN.UTF-8 locale if the system lacks it. Safe to run again.
guishudi_make_chinese_locale() {
  if locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8'; then
    return 0
  fi
  echo "Generating the zh_CN.UTF-8 locale"
  local sudo=()
  if ((EUID != 0)); then
    sudo=(sudo)
  fi
  if ! grep -qx 'zh_CN.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'zh_CN.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo[@]}" locale-gen >/dev/null
}

# Starts wine's server and makes its prefix once, quietly, so that each
# program run under wine afterwards starts in a tenth of a second instead
# of five; it ends by itself a minute after the last one. WINEDEBUG=-all
# keeps wine's own chatter off the output.
guishudi_start_wine() {
  export WINEDEBUG=-all
  # A server already running (another build's) serves this one as well;
  # wineserver then exits 2, which is no failure here.
  wineserver --persistent=60 2>/dev/null || true
  wineboot >/dev/null 2>&1 || true
}
