#!/usr/bin/env bash
# Installs the Debian packages that building and testing VELDRIX needs, when any is missing.
set -euo pipefail
packages=(
  cmake ninja-build clang lld g++ clang-format
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev openssl
  libclang-rt-14-dev libncurses-dev libasound2-dev
  python3 mtools dosbox chromium
  qemu-system-x86 syslinux syslinux-common
)
# Node.js and npm for the browser page and its test: any installation of them will do.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -q
  $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
