#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the runner and the fonts need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git ca-certificates openssl
  clang lld libclang-rt-14-dev
  libjsoncpp-dev libsqlite3-dev sqlite3 librapidxml-dev
  libluajit-5.1-dev luajit libtolua++5.1-dev
  libcurl4-openssl-dev libssl-dev zlib1g-dev libminizip-dev
  libcairo2-dev libpango1.0-dev pango1.0-tools fonts-wqy-microhei fonts-dejavu-core python3
  default-jdk-headless
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  libjpeg62-turbo-dev
  curl
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
