#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt (and of any further lists
# given as arguments) that are missing, through sudo when not root, and makes
# sure the Russian locale ru_RU.UTF-8 is generated. Does nothing when all is there.
# The lists hold on Debian 12 and 13: no name of one compiler version; a name
# that differs between the releases is written "a | b".
# Usage: scripts/install-deps.sh [EXTRA_LIST...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=("$here/packages.txt" "$@")
mapfile -t wanted < <(cat "${lists[@]}" | grep -v -E '^\s*(#|$)')

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
# A line "a | b" names one package under the names of different Debian
# releases: it is there when one of them is installed, and the first name the
# machine's apt knows (after its update) is installed.
missing=()
for line in "${wanted[@]}"; do
  read -r -a names <<<"${line//|/ }"
  found=0
  for pkg in "${names[@]}"; do
    if installed "$pkg"; then found=1; break; fi
  done
  [ $found -eq 1 ] || missing+=("$line")
done
# The names of the missing lines apt is asked for (call after apt-get update).
pick_names() {
  local line pkg names
  for line in "${missing[@]}"; do
    read -r -a names <<<"${line//|/ }"
    for pkg in "${names[@]}" ""; do
      [ -n "$pkg" ] || { echo "${names[0]}"; break; }
      if [ ${#names[@]} -eq 1 ] || apt-cache show "$pkg" >/dev/null 2>&1; then echo "$pkg"; break; fi
    done
  done
}

locale_ready() { locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8'; }
need_locale=0
locale_ready || need_locale=1
[ ${#missing[@]} -eq 0 ] && [ $need_locale -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
  else
    {
      echo "Не хватает пакетов Debian или локали ru_RU.UTF-8, а прав root и sudo нет."
      echo "Missing Debian packages or the ru_RU.UTF-8 locale, and neither root nor sudo is available."
      echo "Run as root, then start this command again:"
      [ ${#missing[@]} -gt 0 ] &&
        echo "  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $(pick_names | tr "\n" " ")"
      [ $need_locale -eq 1 ] &&
        echo "  sed -i 's/^# *\\(ru_RU.UTF-8 UTF-8\\)/\\1/' /etc/locale.gen && grep -qx 'ru_RU.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' >> /etc/locale.gen; locale-gen"
    } >&2
    exit 1
  fi
fi

export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  "${as_root[@]}" apt-get update -qq
  mapfile -t names < <(pick_names)
  echo "Installing: ${names[*]}"
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=900 "${names[@]}"
fi

if ! locale_ready; then
  echo "Generating the locale ru_RU.UTF-8"
  # Enabled in /etc/locale.gen, so a later locale-gen keeps it.
  "${as_root[@]}" sh -c "sed -i 's/^# *\\(ru_RU.UTF-8 UTF-8\\)/\\1/' /etc/locale.gen 2>/dev/null
    grep -qx 'ru_RU.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'ru_RU.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen"
  locale_ready || { echo "ru_RU.UTF-8 could not be generated" >&2; exit 1; }
fi
