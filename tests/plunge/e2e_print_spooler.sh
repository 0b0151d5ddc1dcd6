#!/usr/bin/env bash
# Printing the protocol through a real print spooler: a CUPS daemon of this
# test's own (configuration, spool, logs and socket in a temporary folder),
# whose default queue uses the CUPS-PDF driver and writes into that folder,
# and before it a machine where no spooler answers at all. At the end the
# daemon is stopped (hung), then killed, while the set-up dialog is open.
# Usage: e2e_print_spooler.sh path/to/plunge_print_spooler_test
set -euo pipefail

program=$(realpath "$1")
# shellcheck source=own_spooler.sh
source "$(dirname "${BASH_SOURCE[0]}")/own_spooler.sh"
make_test_folder

export QT_QPA_PLATFORM=offscreen
# Nobody's printer settings (~/.cups/lpoptions) or Qt settings get in.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/runtime
export TMPDIR=$work/tmp
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"

# A machine without a printer: the spooler's socket leads nowhere.
CUPS_SERVER=$work/no-spooler.sock "$program" noSystemPrinter

# The second queue is deleted while the set-up dialog is open.
start_own_spooler_with_queues

cat >"$work/jobs.test" <<'IPP'
{
  NAME "Jobs of the queue"
  OPERATION Get-Jobs
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR name requesting-user-name $user
  ATTR keyword which-jobs all
  ATTR keyword requested-attributes job-id
  STATUS successful-ok
  DISPLAY job-id
}
IPP

cat >"$work/job.test" <<'IPP'
{
  NAME "One job"
  OPERATION Get-Job-Attributes
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR integer job-id $job_id
  ATTR name requesting-user-name $user
  ATTR keyword requested-attributes job-state,job-name
  STATUS successful-ok
  DISPLAY job-state
  DISPLAY job-name
}
IPP

export TAVREL_CUPS_JOBS_TEST=$work/jobs.test TAVREL_CUPS_JOB_TEST=$work/job.test

# A spool disk with no room left, mounted over the spool folder for one run
# (mounting needs root; elsewhere the run is left out).
if [[ $(id -u) -eq 0 ]] && mount -t tmpfs -o size=64k tmpfs "$work/spool" 2>/dev/null; then
  test_disk=$work/spool
  chmod 755 "$work/spool"
  dd if=/dev/zero of="$work/spool/filler" bs=4096 2>/dev/null || true
  TAVREL_CUPS_QUEUE=$queue TAVREL_CUPS_SPOOL_FULL=1 \
    "$program" spoolerThatCannotStoreIsReported || fail "printing with a full spool disk"
  umount -l "$work/spool"
  test_disk=
fi
TAVREL_CUPS_QUEUE=$queue TAVREL_CUPS_SPOOL=$work/spool \
  TAVREL_CUPS_GONE_QUEUE=$gone TAVREL_CUPSD_PID=$cupsd_pid \
  "$program" printsThroughTheSpooler refusedJobIsReported deletedPrinterIsReported \
  spoolerGoneAfterTheDialogOpened || fail "printing through the spooler"
echo "PASS"
