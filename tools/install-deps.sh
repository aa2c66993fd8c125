#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
set -euo pipefail

packages=(build-essential cmake pkg-config libncurses-dev libasound2-dev
          libgtest-dev libbenchmark-dev libvterm-dev libpng-dev nlohmann-json3-dev
          zlib1g-dev libchafa-dev libglib2.0-dev libsixel-dev clang libclang-rt-14-dev
          hershey-fonts-data clang-format libsleef-dev libtbb-dev
          dpkg-dev groff-base)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
