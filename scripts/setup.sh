#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Idempotent: when everything is present it installs nothing.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential g++ cmake ninja-build pkg-config git ccache file
  # the layering check and other script helpers
  python3 procps
  # clang with libFuzzer and the sanitizers' runtimes, for the fuzz targets
  clang-14 libclang-rt-14-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev libarchive-tools curl unzip zip
  libgmime-3.0-dev
  # core formats
  nlohmann-json3-dev libplist-dev libplist-utils libexpat1-dev libssl-dev
  zlib1g-dev libminizip-dev libarchive-dev liblzma-dev tzdata
  # network
  libcurl4-openssl-dev libcpp-httplib-dev iproute2
  # graphics and text
  libcairo2-dev libpango1.0-dev libpng-dev libturbojpeg0-dev libjpeg-dev fonts-dejavu-core fonts-dejavu-extra
  # web pages, and the page helper's system-call filter
  liblitehtml-dev libgumbo-dev libseccomp-dev libfontconfig-dev
  # window, input, audio
  libsdl2-dev libsndfile1-dev libsoundtouch-dev libkissfft-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev
  # what opens a link on the desktop (xdg-open)
  xdg-utils
  # physics and GL
  libbox2d-dev libegl-dev libgles-dev libgl1-mesa-dri
  # test speech, window tests
  espeak-ng sox xvfb xauth x11-utils xdotool
  # video readers for the export tests, reference encoder for its benchmark
  ffmpeg
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#PACKAGES[@]} packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
