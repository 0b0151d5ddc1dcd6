#!/usr/bin/env bash
# Makes the Windows package from the windows build: lays out the installed
# files in OUT_DIR/tavrel-<version>/ and makes of them
#   OUT_DIR/tavrel-<version>-setup.exe        the NSIS installer (tavrel.nsi)
#   OUT_DIR/tavrel-<version>-portable.zip     the same files in one folder
#                                             (and the pictures beside the programs)
#   OUT_DIR/tavrel-<version>-windows-sources.tar
#       the sources of what is shipped: this project's, and Debian's source
#       packages of Qt and libjpeg-turbo the libraries were built from, kept by
#       scripts/windows/build-deps.sh beside its cache (the LGPL asks for them)
#   OUT_DIR/shipped-files.txt                 the files laid out, one a line
#
# The DLLs shipped are those the given programs and modules import, and those
# that Qt's platform and style plugins import, followed to the end, from the
# cross-built Qt's folder and mingw's runtime; what is found in neither is
# Windows' own. Run by the build's target windows_package, which sets:
#   TAVREL_WINDOWS_PREFIX   the cross-built libraries (build-deps.sh)
#   TAVREL_VERSION          the project's version
#   TAVREL_PICTURES         the folder of the rendered scheme pictures
#   TAVREL_PICTURES_FOLDER  where the programs look for them, from their folder
#   TAVREL_MENU_ARGUMENTS   what the Start-menu shortcuts pass
#   TAVREL_SETUP_ICON       the installer's icon (the plunge calculator's)
#   TAVREL_WINDOWS_MAJOR    the oldest Windows the programs run on (10), which
#                           the installer checks and README.txt names
# Usage: make-package.sh OUT_DIR PROGRAM_OR_MODULE...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root_dir=$(cd "$here/../.." && pwd)
[ $# -ge 2 ] || { echo "usage: $0 OUT_DIR FILE..." >&2; exit 2; }
out=$1
shift
: "${TAVREL_WINDOWS_PREFIX:?}" "${TAVREL_VERSION:?}" "${TAVREL_PICTURES:?}" "${TAVREL_SETUP_ICON:?}" \
  "${TAVREL_WINDOWS_MAJOR:?}"
pictures_folder=${TAVREL_PICTURES_FOLDER:-.}
menu_arguments=${TAVREL_MENU_ARGUMENTS:-}
fail() { echo "make-package: $*" >&2; exit 1; }

objdump=x86_64-w64-mingw32-objdump
command -v makensis >/dev/null || fail "makensis is missing: scripts/install-deps.sh scripts/packages-windows.txt"
prefix=$TAVREL_WINDOWS_PREFIX
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
pthread=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")
# Where a DLL of ours or of a library is looked for, in this order.
search=("$prefix/bin" "$runtime" "$pthread")
for file in "$@"; do
  search+=("$(dirname "$file")")
done

name=tavrel-$TAVREL_VERSION
stage=$out/$name
rm -rf "$stage"
mkdir -p "$stage"

# The DLLs a PE file imports by name.
imports() { "$objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r'; }
# The file a DLL name stands for in the search folders (case as on Windows:
# either way), or nothing when it is Windows' own.
locate() {
  local dir found
  for dir in "${search[@]}"; do
    found=$(find "$dir" -maxdepth 1 -iname "$1" -print -quit 2>/dev/null)
    [ -n "$found" ] && { echo "$found"; return 0; }
  done
  return 0
}
declare -A shipped=()
# Copies a PE file to the folder (relative to the package) and what it needs
# beside the programs.
ship() {
  local file=$1 into=$2 dll found
  mkdir -p "$stage/$into"
  cp "$file" "$stage/$into/"
  while read -r dll; do
    [ -n "$dll" ] || continue
    local key=${dll,,}
    [ -z "${shipped[$key]:-}" ] || continue
    found=$(locate "$dll")
    [ -n "$found" ] || continue
    shipped[$key]=1
    ship "$found" .
  done < <(imports "$file")
}
for file in "$@"; do
  shipped[$(basename "${file,,}")]=1
  ship "$file" .
done
# Qt's plugins the programs load: the Windows platform, the style Qt picks
# there, and the icon reader (the viewer shows .ico pictures through Qt; JPEG
# the programs decode themselves, BMP Qt reads without a plugin).
ship "$prefix/plugins/platforms/qwindows.dll" plugins/platforms
ship "$prefix/plugins/styles/qwindowsvistastyle.dll" plugins/styles
ship "$prefix/plugins/imageformats/qico.dll" plugins/imageformats

# Shipped without their debugging sections (Debian's mingw runtime and the
# release Qt carry them): a third of the size. The export tables stay.
find "$stage" -type f \( -iname '*.dll' -o -iname '*.exe' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +

# Qt looks for plugins and translations below a prefix; with no qt.conf it is
# the parent of Qt6Core.dll's folder.
printf '[Paths]\r\nPrefix = .\r\nPlugins = plugins\r\nTranslations = translations\r\n' >"$stage/qt.conf"
mkdir -p "$stage/translations"
cp /usr/share/qt6/translations/qtbase_ru.qm "$stage/translations/"

mkdir -p "$stage/$pictures_folder"
cp "$TAVREL_PICTURES"/*.jpg "$stage/$pictures_folder/"

# Licences: of the programs, of Qt, libjpeg-turbo, the gcc runtime and
# winpthreads as Debian states them, the full texts they refer to, and a
# Russian note that says which is which and where the sources are.
doc=$stage/licenses
mkdir -p "$doc"
crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }
crlf "$root_dir/LICENSE" "$doc/tavrel-GPL-2.txt"
crlf /usr/share/doc/libqt6core6/copyright "$doc/Qt-copyright.txt"
crlf /usr/share/doc/qt6-translations-l10n/copyright "$doc/Qt-translations-copyright.txt"
crlf /usr/share/doc/libjpeg62-turbo/copyright "$doc/libjpeg-turbo-copyright.txt"
crlf /usr/share/doc/gcc-mingw-w64-base/copyright "$doc/gcc-runtime-copyright.txt"
crlf /usr/share/doc/mingw-w64-x86-64-dev/copyright "$doc/mingw-w64-winpthreads-copyright.txt"
for text in GPL-2 GPL-3 LGPL-3; do
  crlf "/usr/share/common-licenses/$text" "$doc/$text.txt"
done
qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev-tools)
jpeg_version=$(dpkg-query -W -f='${source:Version}' libjpeg62-turbo-dev)
gcc_source=$(dpkg-query -W -f='${source:Package} ${source:Version}' gcc-mingw-w64-x86-64-posix-runtime)
mingw_source=$(dpkg-query -W -f='${source:Package} ${source:Version}' mingw-w64-x86-64-dev)
translations_source=$(dpkg-query -W -f='${source:Package} ${source:Version}' qt6-translations-l10n)
{
  printf '\xef\xbb\xbf'
  sed -e "s|@VERSION@|$TAVREL_VERSION|g" -e "s|@WINDOWS@|$TAVREL_WINDOWS_MAJOR|g" -e "s|@QT_VERSION@|$qt_version|g" \
    -e "s|@JPEG_VERSION@|$jpeg_version|g" -e "s|@GCC_SOURCE@|$gcc_source|g" \
    -e "s|@MINGW_SOURCE@|$mingw_source|g" -e "s|@TRANSLATIONS_SOURCE@|$translations_source|g" \
    "$here/readme.txt.in" | sed 's/\r*$/\r/'
} >"$stage/README.txt"

(cd "$stage" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$out/shipped-files.txt"

# The installer takes the layout as it is; its uninstaller removes these files
# and then each folder, deepest first, when it is empty.
nsis_remove=$out/nsis-remove.nsh
: >"$nsis_remove"
while read -r file; do
  echo "Delete \"\$INSTDIR\\${file//\//\\}\"" >>"$nsis_remove"
done <"$out/shipped-files.txt"
while read -r dir; do
  echo "RMDir \"\$INSTDIR\\${dir//\//\\}\"" >>"$nsis_remove"
done < <(cd "$stage" && find . -mindepth 1 -type d | sed 's|^\./||' | awk '{ print length, $0 }' |
  sort -rn | cut -d' ' -f2-)
size_kb=$(du -sk "$stage" | cut -f1)

setup=$out/$name-setup.exe
rm -f "$setup"
makensis -V2 -INPUTCHARSET UTF8 -NOCD \
  "-DVERSION=$TAVREL_VERSION" "-DSTAGE=$stage" "-DOUTFILE=$setup" \
  "-DREMOVE=$nsis_remove" "-DSIZE_KB=$size_kb" "-DMENU_ARGUMENTS=$menu_arguments" \
  "-DSETUP_ICON=$TAVREL_SETUP_ICON" "-DWINDOWS_MAJOR=$TAVREL_WINDOWS_MAJOR" \
  "$here/tavrel.nsi"

# The portable zip: the same files in one folder, and the scheme pictures
# also beside the programs, so that a program started there by a double click
# (working in its own folder) finds them.
zip=$out/$name-portable.zip
rm -f "$zip"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -a "$stage" "$scratch/$name"
cp "$stage/$pictures_folder"/*.jpg "$scratch/$name/"
(cd "$scratch" && cmake -E tar cf "$zip" --format=zip "$name")

# The sources: this commit of the project (with what is changed and not yet
# committed, when built from a work tree), the Debian source packages of the
# cross-built libraries, and the recipe that built them.
sources=$out/$name-windows-sources.tar
deps_sources=$(cd "$prefix/.." && pwd)/sources
[ -d "$deps_sources" ] || fail "$deps_sources is missing: the source packages build-deps.sh keeps"
mkdir -p "$scratch/$name-windows-sources/debian-source-packages"
if git -C "$root_dir" rev-parse --git-dir >/dev/null 2>&1; then
  stash=$(git -C "$root_dir" stash create 2>/dev/null || true)
  git -C "$root_dir" archive --format=tar --prefix="tavrel-$TAVREL_VERSION/" "${stash:-HEAD}" |
    tar -x -C "$scratch/$name-windows-sources"
else
  # Without git, the tree as it is but for the presets' build folders
  # (build, build-windows, ...), which hold no sources, among them this
  # package and the tests' Wine prefixes.
  mkdir "$scratch/$name-windows-sources/tavrel-$TAVREL_VERSION"
  tar -C "$root_dir" --anchored --exclude=./build --exclude='./build-*' -cf - . |
    tar -x -C "$scratch/$name-windows-sources/tavrel-$TAVREL_VERSION"
fi
cp "$deps_sources"/* "$scratch/$name-windows-sources/debian-source-packages/"
cp "$stage/README.txt" "$scratch/$name-windows-sources/"
tar -C "$scratch" --owner=0 --group=0 --sort=name -cf "$sources" "$name-windows-sources"

echo "Windows package in $out:"
(cd "$out" && ls -l "$name-setup.exe" "$name-portable.zip" "$name-windows-sources.tar" | awk '{ printf "  %-40s %6.1f MB\n", $9, $5 / 1048576 }')
