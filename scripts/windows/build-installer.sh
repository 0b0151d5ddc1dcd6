#!/usr/bin/env bash
# Builds the Windows package on a Debian machine in one go: installs what is
# missing (scripts/install-deps.sh with scripts/packages-windows.txt), builds
# the Windows libraries (scripts/windows/build-deps.sh; cached, so only the
# first run takes long), the windows preset, and then the installer
# tavrel-<version>-setup.exe, the portable zip and the tar of the sources in
# build-windows/package/, which it prints. JOBS (scripts/build-jobs.sh) sets
# the parallel jobs.
# Usage: scripts/windows/build-installer.sh
set -euo pipefail
root_dir=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root_dir"
jobs=$(scripts/build-jobs.sh)
scripts/install-deps.sh scripts/packages-windows.txt
TAVREL_JOBS=$jobs scripts/windows/build-deps.sh
cmake --preset windows
cmake --build --preset windows -j"$jobs"
cmake --build --preset windows --target windows_package
echo "The Windows package is in $root_dir/build-windows/package"
