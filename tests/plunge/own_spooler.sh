# A CUPS daemon of a test's own, sourced by the print-spooler tests: its
# configuration, spool, logs and socket in the test's folder $work, its
# queues writing with the CUPS-PDF driver into $work/out.

# Makes the test's folder $work; when the test ends, however it ends, a disk
# the test mounted ($test_disk) is let go, the daemon is stopped and the folder
# removed.
make_test_folder() {
  work=$(mktemp -d)
  cupsd_pid=
  test_disk=
  trap end_test EXIT
  # The daemon's filters run as lp and must reach the spool below this folder.
  chmod 755 "$work"
}

end_test() {
  [[ -z $test_disk ]] || umount -l "$test_disk" 2>/dev/null || true
  if [[ -n $cupsd_pid ]]; then
    # A test stops the daemon for a while: it is to end, not to hang here.
    kill -CONT "$cupsd_pid" 2>/dev/null || true
    kill "$cupsd_pid" 2>/dev/null || true
    wait "$cupsd_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}

# Ends the test as failed, with what the daemon logged.
fail() {
  echo "FAIL: $*" >&2
  cat "$work"/log/error_log >&2 2>/dev/null || true
  exit 1
}

# Starts the daemon and points CUPS_SERVER at it.
start_own_spooler() {
  socket=$work/run/cups.sock
  mkdir -p "$work"/{spool/tmp,cache,state,log,run,ppd,out}
  cat >"$work/cupsd.conf" <<CONF
Listen $socket
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
PreserveJobFiles Yes
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  {
    echo "ServerRoot $work"
    echo "RequestRoot $work/spool"
    echo "TempDir $work/spool/tmp"
    echo "CacheDir $work/cache"
    echo "StateDir $work/state"
    echo "ErrorLog $work/log/error_log"
    echo "AccessLog $work/log/access_log"
    echo "PageLog $work/log/page_log"
    # The queue writes its output into this folder, not into anyone's home.
    echo "FileDevice Yes"
    if [[ $(id -u) -eq 0 ]]; then
      echo "User lp"
      echo "Group lp"
      echo "SystemGroup root"
    else
      echo "SystemGroup $(id -gn)"
    fi
  } >"$work/cups-files.conf"

  /usr/sbin/cupsd -f -c "$work/cupsd.conf" -s "$work/cups-files.conf" &
  cupsd_pid=$!
  export CUPS_SERVER=$socket
  for _ in $(seq 100); do
    lpstat -r >/dev/null 2>&1 && break
    kill -0 "$cupsd_pid" 2>/dev/null || fail "cupsd did not start"
    sleep 0.1
  done
  lpstat -r >/dev/null 2>&1 || fail "cupsd does not answer on $socket"
}

ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
# Adds a queue; a spooler that has just started may still turn an
# administrative request away, so it is asked again for a few seconds.
add_queue() {
  local name=$1 _
  [[ -f $ppd ]] || fail "no CUPS-PDF driver $ppd (printer-driver-cups-pdf)"
  for _ in $(seq 50); do
    lpadmin -p "$name" -E -v "file://$work/out/$name.ps" -P "$ppd" 2>"$work/lpadmin.err" && return 0
    sleep 0.1
  done
  fail "lpadmin could not add the queue $name: $(cat "$work/lpadmin.err")"
}

# Starts the daemon with two queues: $queue, the default, and $gone, which a
# test deletes as a printer is deleted while the program knows it.
start_own_spooler_with_queues() {
  start_own_spooler
  queue=pdf
  add_queue "$queue"
  lpadmin -d "$queue" || fail "lpadmin could not make the queue the default"
  gone=gone
  add_queue "$gone"
}
