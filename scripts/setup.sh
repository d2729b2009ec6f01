#!/bin/sh
# Installs whatever the build and the tests need and is missing, through
# apt-get as root or through sudo.  Safe to run again: installed packages are
# skipped without touching the network.
set -e
PACKAGES="g++ make cmake bison pkg-config python3 \
  libsdl1.2-dev libsdl-image1.2-dev libsdl-ttf2.0-dev libsdl-mixer1.2-dev \
  libsdl-net1.2-dev libsdl-gfx1.2-dev libsmpeg-dev zlib1g-dev \
  googletest libgtest-dev timgm6mb-soundfont fonts-dejavu-core \
  xvfb xauth xdotool x11-utils x11-apps imagemagick zip unzip"
PACKAGES="$PACKAGES ffmpeg"  # MPEG clips made by the video tests
PACKAGES="$PACKAGES groff-base" # the install test renders the manual pages
PACKAGES="$PACKAGES sox"  # tones and music made by the sound tests
PACKAGES="$PACKAGES vim"  # the editor test runs Vim on its syntax file

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

echo "installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1; then
  SUDO="sudo"
else
  echo "missing packages:$missing (run as root or install sudo)" >&2
  exit 1
fi
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $missing
