#!/usr/bin/env bash
# Builds the Debian package as the README says (or takes the one --package
# names, such as CI's fresh Debian 12 root built) and runs Debian's package
# checker on it: no error and no warning may remain. With a Debian suite name
# (bookworm, trixie, ...), lintian of that release checks it as well, in a
# minimal root made for the run with debootstrap (needs root; the release's
# packages are kept in /var/cache/tavrel/lintian-check between runs, and the
# root's /proc is mounted only while it is in use).
# Usage: scripts/lintian-check.sh [--package FILE.deb] [SUITE...]
set -euo pipefail
cd "$(dirname "$0")/.."
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}

if [ "${1:-}" = --package ]; then
  [ $# -ge 2 ] && [ -s "$2" ] || { echo "lintian-check: no package ${2:-}" >&2; exit 2; }
  deb=$(realpath "$2")
  shift 2
else
  cmake --preset default >/dev/null
  cmake --build --preset default -j"${JOBS:-6}" >/dev/null
  rm -f build/tavrel_*.deb
  (cd build && cpack -G DEB >/dev/null)
  deb=$(realpath build/tavrel_*.deb)
fi
echo "lintian-check: $deb"

# The project has no homepage, so appstreamcli 1.0 fails its AppStream data
# with the one warning url-homepage-missing, and lintian reports that as
# appstream-metadata-validation-failed (Debian 12's lintian has no such check,
# and would reject an override of it). That tag is let pass only when the
# release's own appstreamcli finds no other issue above an info.
tree_issues() { # ROOT_PREFIX TREE
  local report
  report=$($1 appstreamcli validate-tree --no-net --pedantic --format=yaml "$2" || true)
  grep -q '^Passed: ' <<<"$report" || { echo "no verdict: $report"; return; }
  awk '/^- tag: /{tag=$3} /^  severity: /{if ($2 != "info") print tag}' <<<"$report" \
    | grep -vx url-homepage-missing || true
}

# Runs lintian with the command prefix $1 ("" or "chroot ROOT") on the file $2
# (as that command sees it) whose contents are unpacked in $3.
check() {
  local prefix=$1 file=$2 tree=$3 suppress=()
  if $prefix lintian-explain-tags appstream-metadata-validation-failed >/dev/null 2>&1; then
    local issues
    issues=$(tree_issues "$prefix" "$tree")
    [ -z "$issues" ] || { echo "lintian-check: AppStream data: $issues" >&2; return 1; }
    suppress=(--suppress-tags appstream-metadata-validation-failed)
    echo "lintian-check: AppStream data: only url-homepage-missing, appstream-metadata-validation-failed let pass"
  fi
  echo "lintian-check: $($prefix lintian --version)"
  $prefix lintian --pedantic --info --fail-on error,warning "${suppress[@]}" "$file"
}

work=$(mktemp -d)
roots=()
cleanup() {
  for root in "${roots[@]}"; do
    mountpoint -q "$root/proc" && umount "$root/proc"
  done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/tree"
dpkg-deb -x "$deb" "$work/tree"

check "" "$deb" "$work/tree"

for suite in "$@"; do
  root=$work/$suite
  cache=/var/cache/tavrel/lintian-check/$suite
  mkdir -p "$cache"
  echo "lintian-check: a minimal Debian $suite root"
  debootstrap --variant=minbase --cache-dir="$cache" "$suite" "$root" "$mirror" \
    >"$work/debootstrap-$suite.log" 2>&1 || { tail -20 "$work/debootstrap-$suite.log" >&2; exit 1; }
  roots+=("$root")
  mount -t proc proc "$root/proc"
  mkdir -p "$cache/apt"
  cp "$cache"/apt/*.deb "$root/var/cache/apt/archives/" 2>/dev/null || true
  chroot "$root" env DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 sh -c \
    'apt-get update && apt-get install -y --no-install-recommends lintian appstream' \
    >"$work/apt-$suite.log" 2>&1 || { tail -20 "$work/apt-$suite.log" >&2; exit 1; }
  cp "$root"/var/cache/apt/archives/*.deb "$cache/apt/"
  cp "$deb" "$root/tmp/"
  cp -a "$work/tree" "$root/tmp/tree"
  check "chroot $root" "/tmp/$(basename "$deb")" /tmp/tree
  umount "$root/proc"
done
echo "lintian-check: no error, no warning"
