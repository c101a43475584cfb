#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running Lumetra need.
# Does nothing when they are all present; uses sudo when not run as root.
# With --package also what building the Debian package needs (tools/package).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-serialport-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  libqt6sql6-sqlite libqt6sql6-psql libgl-dev fonts-dejavu-core qt6-translations-l10n
  libsodium-dev zlib1g-dev
  libpq-dev postgresql openssl
  libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev socat python3 strace
  clang libclang-rt-14-dev llvm
  libdcmtk-dev dcmtk dicom3tools orthanc curl poppler-utils
  rsyslog rsyslog-gnutls
  mingw-w64 g++-mingw-w64-x86-64-posix
)
[ "${1:-}" = --package ] && packages+=(debhelper dpkg-dev fakeroot lintian)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
