#!/usr/bin/env bash
# The project on a fresh Debian machine of one release (bookworm, Debian 12;
# trixie, Debian 13), as a new user meets it.
#
# 1. A minimal root of the release (debootstrap, from this machine's own apt
#    sources) gets git and locales, generates ru_RU.UTF-8 and runs under it; the
#    commit under test is cloned into it; the README's test command (./test.sh)
#    runs there, its build's warnings made errors (TAVREL_WERROR=ON: the
#    release's own gcc checks them), then the formatting check with the
#    release's clang-format, then its run command (./run.sh), whose plunge
#    calculator window must map on an X server of the root's own.
# 2. The Debian package is installed with apt-get into a second fresh root of
#    the release, which never built anything, so that apt has to bring every
#    dependency; each program starts as its menu entry's Exec line says, as a
#    plain user, must map its window, carry an icon and the window class of its
#    menu entry, and fill the per-user working folder with the scheme pictures;
#    then the package is purged and none of its files may be left. The package
#    is the one built in step 1 (--keep-package FOLDER keeps a copy), or the one
#    --package FILE names: one package, built on the older release, serves both.
#
# Each run starts from Debian's base packages (a tarball that debootstrap made
# once and that is kept in the cache folder). Only proc, a tmpfs on /dev/shm
# and a new devpts are mounted; they are unmounted on every way out, and a tree
# is deleted only when no mount is left inside it. Must run as root.
#
# Usage: scripts/fresh-machine-check.sh bookworm|trixie
#          [--keep-package FOLDER | --package FILE]
# Environment: TAVREL_FRESH_CACHE (default /var/cache/tavrel/fresh-machine);
# JOBS, the parallel jobs of the builds in the root (scripts/build-jobs.sh);
# TAVREL_CHECK_WINDOW_CLASS=0 leaves out the icon and window class check.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(git -C "$here/.." rev-parse --show-toplevel)
usage() {
  echo "usage: fresh-machine-check.sh bookworm|trixie [--keep-package FOLDER | --package FILE]" >&2
  exit 2
}
suite=${1:-}
case "$suite" in bookworm | trixie) ;; *) usage ;; esac
shift
keep_package= given_package=
while [ $# -gt 0 ]; do
  case "$1" in
    --keep-package) [ $# -ge 2 ] || usage; keep_package=$(realpath "$2"); shift 2 ;;
    --package) [ $# -ge 2 ] || usage; given_package=$(realpath "$2"); shift 2 ;;
    *) usage ;;
  esac
done
[ -z "$given_package" ] || [ -s "$given_package" ] || { echo "fresh-machine-check: no package $given_package" >&2; exit 1; }
check_class=${TAVREL_CHECK_WINDOW_CLASS:-1}
jobs=$("$here/build-jobs.sh")
cache=${TAVREL_FRESH_CACHE:-/var/cache/tavrel/fresh-machine}
title='Расчёт величины врезания'
chroot_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin

[ "$(id -u)" -eq 0 ] || { echo "fresh-machine-check: must run as root" >&2; exit 1; }
"$here/install-deps.sh" "$here/packages-ci.txt"

started=$(date +%s)
say() { printf '[fresh %s %4ss] %s\n' "$suite" "$(($(date +%s) - started))" "$*"; }

# --- mounts and removal -----------------------------------------------------

# Mount points at or below a folder, deepest first.
mounts_below() {
  local dir=$1
  awk -v d="$dir" '{ gsub(/\\040/, " ", $2); if ($2 == d || index($2, d "/") == 1) print $2 }' \
    /proc/mounts | sort -r
}

# Ends every process whose root is inside the folder: only this script's runs
# start processes there (the programs, X servers and daemons of the tests).
end_processes_in() {
  local dir=$1 link pid n
  for n in 1 2 3 4 5 6 7 8 9 10; do
    local pids=()
    for link in /proc/[0-9]*/root; do
      pid=${link#/proc/}
      pid=${pid%/root}
      [ "$pid" = "$$" ] && continue
      local target
      target=$(readlink "$link" 2>/dev/null) || continue
      case "$target" in "$dir" | "$dir"/*) pids+=("$pid") ;; esac
    done
    [ ${#pids[@]} -eq 0 ] && return 0
    if [ "$n" -lt 5 ]; then kill -TERM "${pids[@]}" 2>/dev/null || true
    else kill -KILL "${pids[@]}" 2>/dev/null || true; fi
    sleep 0.5
  done
}

unmount_below() {
  local dir=$1 m
  while read -r m; do
    [ -n "$m" ] || continue
    umount "$m" 2>/dev/null || { sleep 1; umount "$m" 2>/dev/null; } || umount -l "$m" || true
  done < <(mounts_below "$dir")
}

# Ends a process and every process it started, the children first.
end_process_tree() {
  local pid=$1 child
  kill -STOP "$pid" 2>/dev/null || return 0
  for child in $(pgrep -P "$pid"); do end_process_tree "$child"; done
  kill -TERM "$pid" 2>/dev/null || true
  kill -CONT "$pid" 2>/dev/null || true
}

# Ends what runs in a root folder and unmounts what is mounted inside it;
# fails where a mount is left, and then nothing may delete the folder.
release_tree() {
  local dir=$1
  end_processes_in "$dir"
  unmount_below "$dir"
  if [ -n "$(mounts_below "$dir")" ]; then
    echo "fresh-machine-check: refusing to delete $dir, still mounted inside it:" >&2
    mounts_below "$dir" >&2
    return 1
  fi
}

# Deletes a root folder, never while something is still mounted inside it.
remove_tree() {
  local dir=$1
  [ -e "$dir" ] || return 0
  release_tree "$dir" || return 1
  rm -rf --one-file-system "$dir"
}

# The same, the files deleted in the background while the run goes on; the
# way out waits for them.
removals=() removed_dirs=()
remove_tree_meanwhile() {
  local dir=$1
  [ -e "$dir" ] || return 0
  release_tree "$dir" || return 1
  rm -rf --one-file-system "$dir" &
  removals+=($!)
  removed_dirs+=("$dir")
}

mkdir -p "$cache/roots"
run_dir=
logs=$(mktemp -d "${TMPDIR:-/tmp}/fresh-machine-logs.XXXXXX")
xvfb_pids=()
user_root_job=
cleanup() {
  local rc=$?
  trap - EXIT INT TERM HUP
  # The second root's making, when the run ends before it is done, with
  # every process it started (debootstrap, apt-get).
  if [ -n "$user_root_job" ]; then
    end_process_tree "$user_root_job"
    wait "$user_root_job" 2>/dev/null || true
  fi
  for p in "${xvfb_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${removals[@]}"; do wait "$p" 2>/dev/null || true; done
  for d in "${removed_dirs[@]}"; do
    [ ! -e "$d" ] || { echo "fresh-machine-check: could not delete $d" >&2; rc=1; }
  done
  [ -z "$run_dir" ] || remove_tree "$run_dir" || rc=1
  if [ $rc -ne 0 ]; then
    echo "fresh-machine-check: FAILED; logs in $logs" >&2
  else
    rm -rf "$logs"
  fi
  exit $rc
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# One run at a time (nothing started in a root inherits the lock); a run that
# was killed leaves its root behind, which the next run clears first, with the
# processes still running in it and its mounts.
exec 9>"$cache/lock"
flock -w 3600 9 || { echo "fresh-machine-check: another run holds $cache/lock" >&2; exit 1; }
for old in "$cache"/roots/*; do
  [ -e "$old" ] || continue
  say "clearing the leftover $old"
  remove_tree "$old" || echo "fresh-machine-check: leaving $old in place" >&2
done
run_dir=$(mktemp -d "$cache/roots/run.XXXXXX")

# --- the machine's own apt sources ------------------------------------------

# "URI SUITE" for every enabled deb source of the machine, one-line or deb822.
apt_sources() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -E -n 's/^\s*deb\s+(\[[^]]*\]\s+)?(\S+)\s+(\S+).*/\2 \3/p' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'function flush() { if (types ~ /(^| )deb( |$)/ && enabled != "no")
                              for (i in u) for (j in s) print u[i], s[j]
                            delete u; delete s; types = ""; enabled = "" }
         /^[ \t]*$/ { flush(); next }
         /^[ \t]*#/ { next }
         tolower($1) == "types:" { types = $0; sub(/^[^:]*:[ \t]*/, "", types) }
         tolower($1) == "enabled:" { enabled = tolower($2) }
         tolower($1) == "uris:" { for (k = 2; k <= NF; k++) u[k] = $k }
         tolower($1) == "suites:" { for (k = 2; k <= NF; k++) s[k] = $k }
         END { flush() }' "$f"
  done
}
sources=$(apt_sources)
mirror=$(awk -v s="$suite" '$2 == s { print $1; exit }' <<<"$sources")
security=$(awk -v s="$suite-security" '$2 == s { print $1; exit }' <<<"$sources")
updates=$(awk -v s="$suite-updates" '$2 == s { print $1; exit }' <<<"$sources")
# A machine of another release: its own Debian mirrors, for this suite.
[ -n "$mirror" ] || mirror=$(awk '$1 ~ /\/debian\/?$/ { print $1; exit }' <<<"$sources")
[ -n "$security" ] || security=$(awk '$2 ~ /-security$/ { print $1; exit }' <<<"$sources")
[ -n "$updates" ] || updates=$(awk '$2 ~ /-updates$/ { print $1; exit }' <<<"$sources")
[ -n "$mirror" ] || { echo "fresh-machine-check: no Debian mirror in /etc/apt" >&2; exit 1; }
mirror=${mirror%/}

# --- Debian's base, downloaded once -----------------------------------------

tarball=$cache/$suite-minbase.tgz
if [ ! -s "$tarball" ] || [ "$(cat "$tarball.mirror" 2>/dev/null)" != "$mirror" ] \
   || [ -n "$(find "$tarball" -mtime +14)" ]; then
  say "downloading Debian's base packages from $mirror"
  work=$run_dir/tarball
  debootstrap --variant=minbase --make-tarball="$run_dir/base.tgz" "$suite" "$work" "$mirror" \
    >"$logs/make-tarball.log" 2>&1 9>&- || { tail -20 "$logs/make-tarball.log" >&2; exit 1; }
  mv -f "$run_dir/base.tgz" "$tarball"
  echo "$mirror" >"$tarball.mirror"
  remove_tree "$work"
fi

# A fresh root from the base tarball, with this machine's sources, apt
# settings and name servers.
make_root() {
  local root=$1 log=$2
  debootstrap --variant=minbase --unpack-tarball="$tarball" "$suite" "$root" "$mirror" \
    >"$log" 2>&1 9>&- || { tail -20 "$log" >&2; return 1; }
  {
    echo "deb $mirror $suite main"
    [ -n "$updates" ] && echo "deb ${updates%/} $suite-updates main"
    [ -n "$security" ] && echo "deb ${security%/} $suite-security main"
  } >"$root/etc/apt/sources.list"
  # Only what makes apt reach the same mirror: its date checks and any proxy.
  apt-config dump | grep -E '^Acquire::(Check-Valid-Until|Check-Date|https?::Proxy) ' \
    >"$root/etc/apt/apt.conf.d/90this-machine" || true
  cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
  mount -t proc proc "$root/proc"
  mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts "$root/dev/pts"
  rm -f "$root/dev/ptmx"
  ln -s pts/ptmx "$root/dev/ptmx"
}

# Runs a command in a root as root, in a clean environment of the Russian locale.
in_root() {
  local root=$1
  shift
  chroot "$root" /usr/bin/env -i PATH="$chroot_path" HOME=/root LANG=ru_RU.UTF-8 TERM=dumb \
    DEBIAN_FRONTEND=noninteractive JOBS="$jobs" "$@" 9>&-
}

# The user's set-up: git and the Russian locale (and further packages named).
user_setup() {
  local root=$1
  in_root "$root" apt-get update -qq &&
    in_root "$root" apt-get install -y -qq --no-install-recommends git locales "${@:2}" &&
    in_root "$root" sh -c "sed -i 's/^# *\(ru_RU.UTF-8 UTF-8\)/\1/' /etc/locale.gen && locale-gen" &&
    in_root "$root" sh -c 'locale -a | grep -qix "ru_RU.utf-\?8"'
}

# Starts an X server in a root and sets `display` to its number.
start_xvfb() {
  local root=$1 log=$2 fifo=$run_dir/displayfd
  rm -f "$fifo"
  mkfifo "$fifo"
  chroot "$root" /usr/bin/env -i PATH="$chroot_path" \
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$fifo" >"$log" 2>&1 9>&- &
  xvfb_pids+=($!)
  display=
  read -r -t 30 display <"$fifo" || true
  rm -f "$fifo"
  [ -n "$display" ] || { cat "$log" >&2; return 1; }
}

# Waits until a window of the title is mapped on the display.
window_maps() {
  local root=$1 display=$2 pid=$3 seconds=$4 i
  for ((i = 0; i < seconds * 2; i++)); do
    if in_root "$root" env DISPLAY=":$display" xdotool search --onlyvisible --name "$title" \
       >/dev/null 2>&1; then
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.5
  done
  return 1
}

# --- 1. the README's commands on a fresh machine ----------------------------

root=$run_dir/build-root
say "fresh Debian $suite root for the README's commands"
make_root "$root" "$logs/debootstrap-1.log"
user_setup "$root" >"$logs/setup-1.log" 2>&1 || { tail -30 "$logs/setup-1.log" >&2; exit 1; }

# The second root, for the package, is made meanwhile (it downloads and
# unpacks, while the first one builds): the X server, xdotool and xprop are
# the check's tools; everything the programs need must come with the package.
target=$run_dir/user-root
make_user_root() {
  make_root "$target" "$logs/debootstrap-2.log" &&
    user_setup "$target" xvfb xauth xdotool x11-utils >"$logs/setup-2.log" 2>&1
}
# (Its status goes through a file: the shell may have forgotten the job's by
# the time it is asked.)
{
  status=0
  make_user_root || status=$?
  echo "$status" >"$run_dir/user-root.status"
} &
user_root_job=$!

git -C "$repo" bundle create "$root/tmp/commit.bundle" HEAD >/dev/null 2>&1
in_root "$root" git -c advice.detachedHead=false clone -q /tmp/commit.bundle /root/tavrel
say "cloned $(in_root "$root" git -C /root/tavrel log -1 --format='%h %s')"

say "./test.sh under LANG=ru_RU.UTF-8, warnings as errors"
if ! in_root "$root" env TAVREL_WERROR=ON sh -c 'cd /root/tavrel && ./test.sh' >"$logs/test.log" 2>&1; then
  grep -E -A40 'tests passed|The following tests FAILED' "$logs/test.log" >&2 || tail -60 "$logs/test.log" >&2
  exit 1
fi
grep -E 'tests passed' "$logs/test.log" | sed 's/^/  /'

say "the formatting check with the root's clang-format"
in_root "$root" sh -c 'cd /root/tavrel && scripts/check-format.sh' >"$logs/format.log" 2>&1 \
  || { tail -40 "$logs/format.log" >&2; exit 1; }
sed -n 's/^format check: /  /p' "$logs/format.log"

say "./run.sh under an X server of the root's own"
start_xvfb "$root" "$logs/xvfb-1.log"
in_root "$root" env DISPLAY=":$display" sh -c 'cd /root/tavrel && exec ./run.sh' \
  >"$logs/run.log" 2>&1 &
run_pid=$!
if ! window_maps "$root" "$display" "$run_pid" 240; then
  tail -40 "$logs/run.log" >&2
  echo "fresh-machine-check: ./run.sh mapped no window '$title'" >&2
  exit 1
fi
kill "$run_pid"
wait "$run_pid" 2>/dev/null || true
say "  the plunge calculator's window mapped"

if [ -n "$given_package" ]; then
  package=$given_package
else
  say "building the Debian package"
  in_root "$root" sh -c 'cd /root/tavrel/build && cpack -G DEB' >"$logs/cpack.log" 2>&1 \
    || { tail -30 "$logs/cpack.log" >&2; exit 1; }
  built=$(ls "$root"/root/tavrel/build/tavrel_*.deb)
  # Out of the build root, which goes before the package is installed.
  package=$run_dir/$(basename "$built")
  cp "$built" "$package"
  if [ -n "$keep_package" ]; then
    mkdir -p "$keep_package"
    cp "$package" "$keep_package/"
  fi
fi
deb=$(basename "$package")
say "  $deb"
# The build root is done with: deleted while the second root is made.
remove_tree_meanwhile "$root"

# --- 2. the package on a machine that never built it ------------------------

say "fresh Debian $suite root for the package"
job=$user_root_job
user_root_job=
wait "$job" 2>/dev/null || true
[ "$(cat "$run_dir/user-root.status" 2>/dev/null)" = 0 ] ||
  { tail -30 "$logs/debootstrap-2.log" "$logs/setup-2.log" >&2 2>/dev/null; exit 1; }
cp "$package" "$target/tmp/$deb"

say "apt-get install ./$deb"
in_root "$target" sh -c "cd /tmp && apt-get install -y -qq --no-install-recommends ./$deb" \
  >"$logs/install.log" 2>&1 || { tail -30 "$logs/install.log" >&2; exit 1; }
in_root "$target" dpkg -L tavrel >"$logs/package-files.txt"
in_root "$target" useradd --create-home --shell /bin/bash ingener
start_xvfb "$target" "$logs/xvfb-2.log"
for program in tavrel2 tavrel; do
  entry=/usr/share/applications/ru.tavrel.$program.desktop
  # The Exec line's words, less the field codes (%f, %U, ...) a menu fills in.
  read -r -a exec_line < <(sed -n 's/^Exec=//p' "$target$entry" | sed -E 's/(^| )%[a-zA-Z]//g')
  say "menu start as a user: ${exec_line[*]}"
  chroot --userspec=ingener:ingener "$target" /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin \
    HOME=/home/ingener LANG=ru_RU.UTF-8 DISPLAY=":$display" sh -c 'cd && exec "$@"' sh \
    "${exec_line[@]}" >"$logs/menu-$program.log" 2>&1 9>&- &
  pid=$!
  if ! window_maps "$target" "$display" "$pid" 60; then
    cat "$logs/menu-$program.log" >&2
    echo "fresh-machine-check: the installed $program mapped no window '$title'" >&2
    exit 1
  fi
  if [ "$check_class" = 1 ]; then
    # The task bar ties the window to its menu entry by the class, and shows
    # the window's own icon.
    window=$(in_root "$target" env DISPLAY=":$display" xdotool search --onlyvisible --name "$title" \
      | head -n1)
    class=$(in_root "$target" env DISPLAY=":$display" xprop -id "$window" WM_CLASS \
      | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\(.*\)"$/\1/p')
    wanted=$(sed -n 's/^StartupWMClass=//p' "$target$entry")
    [ -n "$wanted" ] || wanted=$(basename "$entry" .desktop)
    [ "$class" = "$wanted" ] || {
      echo "fresh-machine-check: $program's window class is '$class', its menu entry's '$wanted'" >&2
      exit 1
    }
    # Read whole before it is looked at: the icon's text is kilobytes, and a
    # reader that stops at its first line leaves xprop to die of SIGPIPE,
    # which pipefail would count as no icon.
    icon=$(in_root "$target" env DISPLAY=":$display" xprop -id "$window" _NET_WM_ICON) || icon=
    [[ $icon == "_NET_WM_ICON(CARDINAL) = "* ]] \
      || { echo "fresh-machine-check: $program's window has no icon (_NET_WM_ICON)" >&2; exit 1; }
    say "  class '$class' as its menu entry, icon set"
  fi
  folder=$target/home/ingener/.local/share/tavrel
  [ "$(readlink "/proc/$pid/cwd")" = "$folder" ] \
    || { echo "fresh-machine-check: $program works in $(readlink "/proc/$pid/cwd")" >&2; exit 1; }
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  for picture in Прямозубые.jpg Косозубые.jpg Варианты.jpg; do
    cmp -s "$target/usr/share/tavrel/$picture" "$folder/$picture" \
      || { echo "fresh-machine-check: $folder/$picture is not the installed picture" >&2; exit 1; }
  done
  [ "$(stat -c %u "$folder")" = "$(in_root "$target" id -u ingener)" ] \
    || { echo "fresh-machine-check: $folder does not belong to the user" >&2; exit 1; }
  say "  window mapped; it works in ~/.local/share/tavrel, which holds the three pictures"
done

say "apt-get purge tavrel"
in_root "$target" apt-get purge -y -qq tavrel >"$logs/purge.log" 2>&1 \
  || { tail -30 "$logs/purge.log" >&2; exit 1; }
left=()
while read -r path; do
  [ -n "$path" ] && [ "$path" != /. ] || continue
  if [ -L "$target$path" ] || [ -f "$target$path" ]; then
    left+=("$path")
  elif [ -d "$target$path" ] && ! in_root "$target" dpkg-query -S "$path" >/dev/null 2>&1; then
    left+=("$path/")
  fi
done <"$logs/package-files.txt"
if [ ${#left[@]} -gt 0 ]; then
  echo "fresh-machine-check: left after purge: ${left[*]}" >&2
  exit 1
fi
say "  no file of the package is left ($(wc -l <"$logs/package-files.txt") paths checked)"
say "passed"
