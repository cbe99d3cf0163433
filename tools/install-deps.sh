#!/usr/bin/env bash
# Installs the Debian packages the build, the demo and the tests need; asks apt only when one is missing.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config
  qtbase5-dev libqt5websockets5-dev qtmultimedia5-dev libqt5multimedia5-plugins libqt5sql5-sqlite
  qttools5-dev qttools5-dev-tools
  libssl-dev openssl
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev ffmpeg
  gstreamer1.0-plugins-good gstreamer1.0-libav
  # the benchmarks: the GStreamer peer (gst-launch-1.0, MPEG-TS demux and H.264 parse, scale, convert,
  # ximagesink) and the start-up timing's X damage events
  gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-bad gstreamer1.0-x libx11-dev libxdamage-dev
  # recordings: .h264 and MP4 through Qt Multimedia (h264parse is in plugins-bad), and opening folders
  # and links on the desktop
  gstreamer1.0-plugins-bad xdg-utils
  libcpp-httplib-dev
  # the tests' hostile peers compress their bodies
  zlib1g-dev
  fonts-open-sans
  xvfb xauth
  openbox
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
