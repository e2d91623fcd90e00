#!/usr/bin/env bash
# Installs what Brindlemoor needs to build, test and run on a Debian machine (run as root or with sudo).
# openbox and x11-utils (xprop) give the X tests a window manager, as a user's desktop has one;
# wmctrl asks that window manager to maximise or close a window, as its title bar buttons do;
# xdotool moves the pointer to a pixel of the screen, clicks and types through the X server;
# libxcb1-dev lets the map canvas ask the X server which pixel of the screen the pointer is on.
set -euo pipefail
packages=(g++ cmake ninja-build qt6-base-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
          openbox x11-utils wmctrl xdotool libxcb1-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
