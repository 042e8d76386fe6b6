#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent: only
# packages that are missing are installed, so a ready machine makes no change.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev rapidjson-dev libspdlog-dev
  uuid-dev zlib1g-dev libminizip-dev libssl-dev libcurl4-openssl-dev openssl
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webengine-dev-tools
  qt6-webchannel-dev libgl-dev xvfb xauth openbox
  libleveldb-dev libsqlite3-dev liblcms2-dev argyll icc-profiles-free
  libusb-1.0-0-dev zip unzip poppler-utils libglib2.0-dev libtinyxml2-dev
  libx11-dev libxss-dev libxext-dev dbus desktop-file-utils
  libpoco-dev libxml2-utils libglib2.0-bin libdconf1
  libxcb1-dev curl libudev-dev duktape-dev libpsl-dev publicsuffix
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
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
