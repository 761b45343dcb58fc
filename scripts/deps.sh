#!/usr/bin/env bash
# Installs what Quellora needs to build, run and test on Debian 12 (as root), and the packages
# named as arguments; does nothing when everything is there already.
set -euo pipefail
PKGS=(cmake ninja-build g++ qt6-base-dev qt6-multimedia-dev qt6-translations-l10n
      libgtest-dev libgmock-dev libbenchmark-dev libxkbcommon-dev libxcb1-dev
      xvfb xauth xdotool python3-pyatspi at-spi2-core dbus dbus-x11 fonts-dejavu-core
      desktop-file-utils python3 openssl fonts-symbola imagemagick exfat-fuse exfatprogs openbox xfwm4 "$@")
missing=()
for p in "${PKGS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
