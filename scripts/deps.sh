#!/bin/sh
# Installs the Debian packages Gleaner builds and tests with, when missing.
# Usage: scripts/deps.sh [extra-package ...]
set -eu
PACKAGES="cmake g++ make pkg-config qt6-base-dev libre2-dev libzip-dev libgtest-dev zip unzip $*"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
# Another apt or dpkg at work (an unattended upgrade) holds the lock: wait
# for it rather than fail at once.
WAIT="-o DPkg::Lock::Timeout=600"
$SUDO apt-get $WAIT update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get $WAIT install -y -qq $missing
