#!/usr/bin/env bash
# Builds the libraries the Windows build links, qtbase and libjpeg-turbo, from
# Debian's own source packages of the versions installed here (the host's Qt
# tools must be of the same version as the cross-built Qt), with mingw-w64, into
#   $TAVREL_WINDOWS_DEPS/<qt version>-<libjpeg-turbo version>/prefix
# (TAVREL_WINDOWS_DEPS defaults to /var/cache/tavrel/windows-deps). A finished
# folder is reused as it is; "current" beside it names the one the windows
# preset uses. The fetched source packages stay in the same folder's sources/,
# as the LGPL asks that they go with a package that ships Qt's libraries.
#
# Needs the packages of scripts/packages.txt and scripts/packages-windows.txt
# (scripts/install-deps.sh scripts/packages-windows.txt). TAVREL_JOBS sets the
# build jobs (default: the processors this process may run on).
# Usage: scripts/windows/build-deps.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root_dir=$(cd "$here/../.." && pwd)
toolchain=$root_dir/cmake/mingw-w64.cmake
cache_root=${TAVREL_WINDOWS_DEPS:-/var/cache/tavrel/windows-deps}
jobs=${TAVREL_JOBS:-$(nproc)}
# Raised whenever the way the libraries are configured changes, so that a
# cache built the old way is not taken for a current one.
recipe=2

fail() { echo "build-deps: $*" >&2; exit 1; }
for tool in x86_64-w64-mingw32-g++-posix nasm cmake ninja dpkg-source; do
  command -v "$tool" >/dev/null ||
    fail "$tool is missing: run scripts/install-deps.sh scripts/packages-windows.txt"
done

# The source package and version a binary package of this machine was built from.
source_of() {
  dpkg-query -W -f='${source:Package} ${source:Version}\n' "$1" 2>/dev/null ||
    fail "the package $1 is not installed: run scripts/install-deps.sh"
}
read -r qt_src qt_ver < <(source_of qt6-base-dev-tools)
read -r jpeg_src jpeg_ver < <(source_of libjpeg62-turbo-dev)
upstream() { local v=${1#*:}; echo "${v}"; } # without the epoch
key="$(upstream "$qt_ver")-$(upstream "$jpeg_ver")"
dir=$cache_root/$key
prefix=$dir/prefix
stamp="qt6-base $qt_ver; libjpeg-turbo $jpeg_ver; recipe $recipe; $(x86_64-w64-mingw32-g++-posix -dumpversion)"

if [ -f "$dir/done" ] && [ "$(cat "$dir/done")" = "$stamp" ]; then
  echo "Windows libraries found in $prefix"
  ln -sfn "$key" "$cache_root/current"
  exit 0
fi

echo "Building the Windows libraries into $prefix ($jobs jobs)"
rm -rf "$dir"
mkdir -p "$dir/sources" "$dir/work"
started=$SECONDS

# Debian's source packages, fetched through an apt configuration of our own
# (the system's sources.list stays as it is): the machine's own Debian
# entries, turned into deb-src ones, with their own package lists. Entries of
# other archives are left out, as they may offer no sources.
apt_dir=$cache_root/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache"
rm -f "$apt_dir"/sources.list.d/*
shopt -s nullglob
: >"$apt_dir/sources.list"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  sed -n '/debian/s/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$apt_dir/sources.list"
done
for f in /etc/apt/sources.list.d/*.sources; do
  awk 'BEGIN { RS = ""; ORS = "\n\n" }
    /URIs:[^\n]*debian/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" \
    >"$apt_dir/sources.list.d/$(basename "$f")"
done
shopt -u nullglob
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
  -o "APT::Sandbox::User=root")
apt-get "${apt_opts[@]}" -qq update
(cd "$dir/sources" && apt-get "${apt_opts[@]}" -qq --download-only source \
  "$qt_src=$qt_ver" "$jpeg_src=$jpeg_ver")
qt_tree=$dir/work/$qt_src
jpeg_tree=$dir/work/$jpeg_src
# Debian's patches are applied as Debian builds it.
dpkg-source -q --no-check -x "$dir"/sources/"${qt_src}"_*.dsc "$qt_tree" >/dev/null 2>&1
dpkg-source -q --no-check -x "$dir"/sources/"${jpeg_src}"_*.dsc "$jpeg_tree" >/dev/null 2>&1
echo "  sources fetched and unpacked: $((SECONDS - started)) s"

cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTAVREL_WINDOWS_PREFIX="$prefix"
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release)

step=$SECONDS
cmake -S "$jpeg_tree" -B "$dir/work/jpeg-build" "${cross[@]}" \
  -DENABLE_SHARED=ON -DENABLE_STATIC=OFF -DWITH_TURBOJPEG=OFF \
  -DWITH_SIMD=ON -DREQUIRE_SIMD=ON -Wno-dev >"$dir/work/jpeg-configure.log"
cmake --build "$dir/work/jpeg-build" -j "$jobs" >"$dir/work/jpeg-build.log"
cmake --install "$dir/work/jpeg-build" >/dev/null
echo "  libjpeg-turbo: $((SECONDS - step)) s"

# Shared release qtbase with only what the programs ship and the tests load:
# Core, Gui, Widgets, PrintSupport, Test and the plugins of
# cmake/windows_runtime.cmake. Everything else is configured away, so that
# the whole tree that is built and installed is what is needed: no Concurrent,
# Xml or OpenGL (nor OpenGL Widgets; the programs paint with the raster
# engine), and no Direct2D platform plugin (Direct 2D 1.1 feeds nothing else).
# Direct2D itself stays on: Gui's DirectWrite font engine, which draws the
# vertically hinted text of desktop/fonts_windows.cpp, is built only with it,
# and PrintSupport calls that engine. Freetype is on for the offscreen
# platform the tests run on. Every third-party library is Qt's bundled copy.
# Tablet events are off: Debian's source leaves out the Wintab header they need.
step=$SECONDS
cmake -S "$qt_tree" -B "$dir/work/qt-build" "${cross[@]}" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_printsupport=ON -DFEATURE_testlib=ON \
  -DFEATURE_direct2d=ON -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF \
  -DFEATURE_fontconfig=OFF -DFEATURE_harfbuzz=ON -DFEATURE_system_harfbuzz=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
  -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
  -DINPUT_opengl=no -DFEATURE_direct2d1_1=OFF \
  -DFEATURE_dbus=OFF -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF \
  >"$dir/work/qt-configure.log"
cmake --build "$dir/work/qt-build" -j "$jobs" >"$dir/work/qt-build.log"
cmake --install "$dir/work/qt-build" >/dev/null
echo "  qtbase: $((SECONDS - step)) s"

rm -rf "$dir/work"
echo "$stamp" >"$dir/done"
ln -sfn "$key" "$cache_root/current"
echo "Windows libraries built in $((SECONDS - started)) s: $prefix ($(du -sh "$prefix" | cut -f1))"
