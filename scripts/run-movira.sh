#!/usr/bin/env bash
# Installs what is missing, builds, prepares the working folder (the tool
# runs from the OpenSSL tool's folder: "openssl.exe" there is a link to the
# system's openssl) and starts movira in it. MOVIRA_DIR chooses the folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" -DMOVIRA_BUILD_TESTS=OFF
work="${MOVIRA_DIR:-$HOME/movira}"
mkdir -p "$work"
ln -sf "$(command -v openssl)" "$work/openssl.exe"
cd "$work"
exec "${BUILD_DIR:-$root/build}/movira/movira"
