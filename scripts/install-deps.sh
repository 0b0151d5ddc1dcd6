#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt (and of any further lists
# given as arguments) that are missing, through sudo when not root, and makes
# sure the Russian locale ru_RU.UTF-8 is generated. Does nothing when all is there.
# Usage: scripts/install-deps.sh [EXTRA_LIST...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=("$here/packages.txt" "$@")
mapfile -t wanted < <(cat "${lists[@]}" | grep -v -E '^\s*(#|$)')
missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done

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
        echo "  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
      [ $need_locale -eq 1 ] &&
        echo "  sed -i 's/^# *\\(ru_RU.UTF-8 UTF-8\\)/\\1/' /etc/locale.gen && grep -qx 'ru_RU.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' >> /etc/locale.gen; locale-gen"
    } >&2
    exit 1
  fi
fi

export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=900 "${missing[@]}"
fi

if ! locale_ready; then
  echo "Generating the locale ru_RU.UTF-8"
  # Enabled in /etc/locale.gen, so a later locale-gen keeps it.
  "${as_root[@]}" sh -c "sed -i 's/^# *\\(ru_RU.UTF-8 UTF-8\\)/\\1/' /etc/locale.gen 2>/dev/null
    grep -qx 'ru_RU.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'ru_RU.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen"
  locale_ready || { echo "ru_RU.UTF-8 could not be generated" >&2; exit 1; }
fi
