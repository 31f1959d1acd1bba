#!/bin/sh
# Installs whichever of the Debian packages the build and the tests need are
# missing (as root, or through sudo when it is there). Without either it
# names the missing packages and the command that installs them.
set -e
cd "$(dirname "$0")/.."
missing=""
for p in $(grep -v '^#' scripts/packages.txt) $EXTRA_PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=sudo
  else
    echo "setup: these Debian packages are missing:$missing" >&2
    echo "setup: installing them needs root; as root, run:" >&2
    echo "  apt-get update && apt-get install --no-install-recommends$missing" >&2
    exit 1
  fi
fi
echo "installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends $missing
