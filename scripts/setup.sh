#!/bin/sh
# Installs whichever of the Debian packages the build and the tests need are
# missing (as root, or through sudo when it is there).
set -e
cd "$(dirname "$0")/.."
missing=""
for p in $(grep -v '^#' scripts/packages.txt) $EXTRA_PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends $missing
