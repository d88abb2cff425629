#!/usr/bin/env bash
# Installs the tools that build/bench/cipher/cipher_bench compares the cipher with (age, ccrypt,
# openssl). The tests never need them; the benchmark leaves out any that is missing.
set -euo pipefail
missing=()
for tool in age ccrypt openssl; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}"
