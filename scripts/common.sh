# SPDX-License-Identifier: MIT
# Shared by run.sh and test.sh: installs what a fresh Debian 12 machine lacks, then builds.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ZELMAR_BUILD_DIR:-$ROOT/build}"

PACKAGES=(
    cmake make g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n libqt6svg6
    fonts-dejavu-core xvfb xauth openbox wmctrl xdotool x11-utils
    dosbox nasm locales
)

# The locales the tests run under besides C.UTF-8.
LOCALES=(ru_RU.UTF-8)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Generates the locales of LOCALES that the system lacks (Debian's locales package: listed in
# /etc/locale.gen, built by locale-gen).
generate_locales() {
    local missing=() locale
    for locale in "${LOCALES[@]}"; do
        # locale -a spells UTF-8 as "utf8".
        locale -a 2>/dev/null | grep -qix "${locale%%.*}\.utf-\?8" || missing+=("$locale")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Generating locales: ${missing[*]}"
    for locale in "${missing[@]}"; do
        if grep -qE "^#? *${locale//./\.} UTF-8\$" /etc/locale.gen; then
            $sudo sed -i -E "s/^# *(${locale//./\.} UTF-8)\$/\1/" /etc/locale.gen
        else
            echo "$locale UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
        fi
    done
    $sudo locale-gen >/dev/null
}

build() {
    cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="${1:-Release}" "${@:2}"
    cmake --build "$BUILD_DIR" -j"$(nproc)"
}
