#!/usr/bin/env bash
# The printing module on Windows, under Wine, each run in a fresh Wine prefix
# (run-under-wine.sh: a copy of the pristine one):
# first on a machine whose spooler cannot be reached (Wine takes its printers
# from CUPS, so the prefix has none), then with the temporary folder on a full
# disk, then with a CUPS daemon of the test's own, whose queue Wine offers as
# a Windows printer, taking the job and then rejecting one.
# Usage: printing_windows.sh path/to/run-under-wine.sh path/to/printing_windows_test.exe
set -euo pipefail

wine_run=$(realpath "$1")
program=$(realpath "$2")
# shellcheck source=own_spooler.sh
source "$(dirname "${BASH_SOURCE[0]}")/own_spooler.sh"
make_test_folder

run() {
  "$wine_run" "$program" "$@"
}

export QT_QPA_PLATFORM=offscreen
# Metric twins of Courier New and the other Windows fonts, from the host.
export QT_QPA_FONTDIR=Z:/usr/share/fonts/truetype/liberation
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR"

# No spooler: the socket leads nowhere.
CUPS_SERVER=$work/no-spooler.sock TAVREL_NO_PRINTER=1 \
  run protocolPrintsIntoAPdfFile unknownPrinterIsNotFound noPrinterIsReportedAndAFileStillPrints \
  protocolWindowWithoutPrinterGoesOn ||
  fail "printing without a spooler"

# A temporary folder with no room left (mounting needs root; elsewhere the
# run is left out).
mkdir "$work/full"
if [[ $(id -u) -eq 0 ]] && mount -t tmpfs -o size=64k tmpfs "$work/full" 2>/dev/null; then
  test_disk=$work/full
  dd if=/dev/zero of="$work/full/filler" bs=4096 2>/dev/null || true
  CUPS_SERVER=$work/no-spooler.sock TAVREL_FULL_TEMP="Z:$work/full" \
    run fullTemporaryDiskIsReported || fail "printing with the temporary folder on a full disk"
  umount -l "$work/full"
  test_disk=
fi

# The second queue is deleted as Windows deletes a printer.
start_own_spooler_with_queues
TAVREL_GONE_QUEUE=$gone run deletedPrinterIsNotFound || fail "printing to a deleted printer"

completed() {
  lpstat -W completed -o "$queue" 2>/dev/null | wc -l
}
before=$(completed)
TAVREL_CUPS_QUEUE=$queue run printsThroughTheSpooler || fail "printing through the spooler"
for _ in $(seq 200); do
  [[ $(completed) -gt $before ]] && break
  sleep 0.1
done
[[ $(completed) -eq $((before + 1)) ]] || fail "the spooler completed no job: $(lpstat -W all -o)"
# The job is Wine's PostScript of one page under the protocol's title, which
# it writes in Windows-1251 with PostScript's octal escapes.
title=$(grep -a -m1 '^%%Title: (' "$work/out/$queue.ps" || true)
title=${title#%%Title: (}
title=${title%)}
title=$(printf '%b' "$(sed 's/\\\([0-7]\{3\}\)/\\0\1/g' <<<"$title")" | iconv -f cp1251 -t utf-8)
[[ $title == "Печать протокола расчета" ]] || fail "the job's title is «$title», not the protocol's"
grep -aqx '%%Pages: 1' "$work/out/$queue.ps" || fail "the job is not one page"

cupsreject "$queue" || fail "cupsreject"
TAVREL_CUPS_QUEUE=$queue TAVREL_CUPS_REJECTS=1 run refusedJobIsReported ||
  fail "printing to a queue that rejects jobs"
cupsaccept "$queue" || fail "cupsaccept"
echo "PASS"
