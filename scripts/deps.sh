# Debian packages the project needs, and a function that installs the ones
# that are missing. Sourced by scripts/test and scripts/run.

# Build and test: compiler, CMake, clang-format, GoogleTest, Google Benchmark, Qt 6
# Widgets (with moc and uic), libphonenumber's geocoder for the data
# builder, a CJK font so every Chinese text is drawn, and Qt's own Chinese
# button texts. iconv's GBK tables come with libc.
GUISHUDI_PACKAGES=(
  build-essential cmake pkg-config clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  libphonenumber-dev libicu-dev
  fonts-noto-cjk qt6-translations-l10n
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
