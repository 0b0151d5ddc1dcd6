#!/usr/bin/env bash
# Gives the Wine prefix $WINEPREFIX the fonts a Windows PC has and the programs
# ask for: Wine's own Tahoma and MS Sans Serif (its raster faces for every code
# page) in the prefix's Fonts folder, where this Wine looks for them, and
# Times New Roman, Courier New and Arial as the metric-compatible Liberation
# faces. Run after wineboot; wine-prefix.sh runs it as it makes a pristine
# prefix.
set -euo pipefail
wine=${TAVREL_WINE:-/usr/lib/wine/wine64}
fonts=$WINEPREFIX/drive_c/windows/Fonts
mkdir -p "$fonts"
for file in /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf \
  /usr/share/wine/fonts/sserif*.fon; do
  if [ -f "$file" ]; then ln -sf "$file" "$fonts/"; fi
done
key='HKCU\Software\Wine\Fonts\Replacements'
# A busy machine's fresh prefix has refused a first reg call now and then
# (once in a full run): each is tried a few times before the test gives up.
for pair in "Times New Roman=Liberation Serif" "Courier New=Liberation Mono" \
  "Arial=Liberation Sans"; do
  for attempt in 1 2 3 4 5; do
    out=$("$wine" reg add "$key" /v "${pair%%=*}" /d "${pair#*=}" /f 2>&1) && continue 2
    sleep "$attempt"
  done
  echo "$0: the prefix took no font replacement ${pair%%=*}: $out" >&2
  exit 2
done
