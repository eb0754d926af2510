#!/usr/bin/env bash
# Installs the Debian packages the viewer and its tests need; only what is missing.
# Usage: scripts/install-deps.sh [--test]   (--test adds Xvfb, xdotool, ImageMagick, ffmpeg (ffprobe), bc,
# and the validators of the desktop entry and metainfo and the man page reader)
set -euo pipefail

pkgs=(build-essential cmake pkg-config python3 python3-glad
      libglfw3-dev libx11-dev libxrandr-dev libimgui-dev libglm-dev libzip-dev libpugixml-dev libdeflate-dev zlib1g-dev
      libgtest-dev fonts-liberation2 libgl1-mesa-dri libcli11-dev nlohmann-json3-dev
      libegl-dev libegl1-mesa-dev libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libgif-dev
      libcairo2-dev help2man librsvg2-bin dpkg-dev file libcsv-dev
      pybind11-dev python3-dev python3-numpy)
if [ "${1:-}" = "--test" ]; then
  pkgs+=(xvfb xauth xdotool imagemagick bc ffmpeg desktop-file-utils appstream man-db poppler-utils
         python3-pandas python3-pytest python3-openpyxl)
fi

missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "All packages present."
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
