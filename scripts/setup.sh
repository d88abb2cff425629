#!/usr/bin/env bash
# Installs the Debian packages that a part of VELDRIX needs, when any is missing.
#
#   scripts/setup.sh [GROUP...]      no group: all of them (what ./test.sh needs)
#
#   pc        the simulated PC in a terminal (./run.sh): the host build with its tests
#   dos       the genuine DOS build (build/dos)
#   pytest    pytest with pytest-xdist and pytest-timeout (the tests written in Python)
#   dosbox    the DOS build and its DOSBox tests (Xvfb and xdotool: keys as a keyboard sends them)
#   freedos   the DOS build on FreeDOS under QEMU (./run.sh --freedos, the FreeDOS tests, which
#             also install from the release files)
#   release   the release files (./run.sh --release)
#   web       the browser page, built and served (./run.sh --web)
#   web-test  the browser page and its test in headless chromium
#   all       every group, with GCC, clang-format and the sanitizer run-time for ./test.sh
set -euo pipefail

group_packages() {  # group: its Debian packages, one a line
  case "$1" in
    pc) printf '%s\n' cmake ninja-build clang lld python3 libssl-dev libgtest-dev libgmock-dev \
                      libasound2-dev pkgconf ;;
    dos) printf '%s\n' cmake ninja-build clang lld llvm python3 mtools ;;
    pytest) printf '%s\n' python3-pytest python3-pytest-xdist python3-pytest-timeout ;;
    dosbox)  # real key events
      group_packages dos; group_packages pytest; printf '%s\n' dosbox xvfb xdotool ;;
    freedos) group_packages release; printf '%s\n' qemu-system-x86 syslinux syslinux-common ;;
    release) group_packages dos; group_packages pytest; printf '%s\n' zip unzip ;;
    web)  # the page's KEYSET runs in DOSBox; Node.js and npm: any installation of them will do
      group_packages dosbox
      command -v node >/dev/null || echo nodejs
      command -v npm >/dev/null || echo npm ;;
    web-test) group_packages web; echo chromium ;;
    all)
      for each in pc dosbox freedos release web-test; do group_packages "$each"; done
      printf '%s\n' g++ clang-format libclang-rt-14-dev libbenchmark-dev libncurses-dev openssl \
                        console-setup-linux ;;  # the screenshot's VGA font
    *) echo "setup: no group $1 (pc, dos, pytest, dosbox, freedos, release, web, web-test, all)" >&2
       return 64 ;;
  esac
}

[ $# -gt 0 ] || set -- all
packages=()
for group in "$@"; do
  listed=$(group_packages "$group") || exit 64
  mapfile -t -O "${#packages[@]}" packages <<<"$listed"
done
missing=()
for package in $(printf '%s\n' "${packages[@]}" | sort -u); do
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
