#!/usr/bin/env bash
# Installs the Debian packages the build needs, and only those that are missing,
# so that a second run costs a few dpkg queries and nothing else.
set -euo pipefail
packages=(cmake g++ make pkg-config libsqlite3-dev libsodium-dev libgtest-dev libgmock-dev libbenchmark-dev
          libfreetype-dev libpng-dev fonts-dejavu-core fonts-wqy-microhei
          libcpp-httplib-dev nlohmann-json3-dev espeak-ng libical-dev)
# The test suite also drives the web console in a real browser.
[ "${1:-}" = "--test" ] && packages+=(chromium)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing packages: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
