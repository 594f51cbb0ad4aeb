#!/usr/bin/env bash
# Installs the Debian packages Pavotill needs to build, run and test.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev
  # Qt Charts' CMake files ask for Qt6OpenGL, which its package leaves out.
  qt6-charts-dev libqt6charts6 libqt6opengl6-dev
  libjpeg62-turbo-dev libpng-dev libtiff-dev libexif-dev
  libsodium-dev libxlsxwriter-dev libsqlite3-dev sqlite3
  libqt6sql6-psql postgresql libpq-dev
  qt6-translations-l10n
  fonts-noto-cjk fonts-arphic-uming fonts-wqy-zenhei
  xvfb xauth imagemagick poppler-utils hyperfine python3-openpyxl
  qt6-image-formats-plugins libvips-tools desktop-file-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
