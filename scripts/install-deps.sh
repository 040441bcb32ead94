#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the fumikazo developers
# SPDX-License-Identifier: MIT

# Installs the Debian packages that building (and, with --test, testing) needs.
# Only packages that are missing are installed; works as root or through sudo.
set -euo pipefail

packages=(cmake g++ make pkg-config qt6-base-dev qt6-svg-dev qt6-qpa-plugins libqt6sql6-sqlite
          libicu-dev libbenchmark-dev libgl-dev fonts-noto-cjk qt6-translations-l10n
          libpango1.0-dev libcairo2-dev)
if [[ "${1:-}" == "--test" ]]; then
    packages+=(xvfb xauth openbox xdotool x11-utils dbus at-spi2-core python3-pyatspi
               desktop-file-utils appstream dpkg-dev file clang-format locales xdg-utils
               lintian reuse # the package test: lintian on the .deb, reuse lint on the tree
               poppler-utils) # the PDF tests: pdfinfo, pdffonts, pdftotext, pdftoppm
fi
if [[ "${1:-}" == "--test" || "${1:-}" == "--fuzz" ]]; then
    packages+=(clang libclang-rt-14-dev lld) # the libFuzzer targets; lld links the sanitizer build
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
# The tests run once more in a writer's locale, which must then be generated.
need_locale=0
if [[ "${1:-}" == "--test" ]] && ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
    need_locale=1
fi
[[ ${#missing[@]} -eq 0 && $need_locale -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
    sudo=()
elif command -v sudo >/dev/null; then
    sudo=(sudo)
else
    [[ $need_locale -eq 1 ]] && missing+=("the ja_JP.UTF-8 locale")
    echo "Missing: ${missing[*]}; run as root or install sudo." >&2
    exit 1
fi
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [[ $need_locale -eq 1 ]]; then
    echo "Generating the ja_JP.UTF-8 locale"
    "${sudo[@]}" sed -i 's/^# *\(ja_JP\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -qx 'ja_JP\.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo[@]}" locale-gen
fi
