# Sourced by the end-to-end tests that need a window manager.
# start_openbox: starts openbox on the test's display in the current folder
# and returns once it manages windows, with its pid in openbox_pid; the
# caller's `fail` reports it if it is not up within 30 s.
# openbox sets _NET_SUPPORTING_WM_CHECK before it has taken the windows
# already there: a window mapped just then stays unmanaged (seen on two busy
# cores, where the test's panels then reserved no strip). Its --startup
# command runs only once it is fully up.
start_openbox() {
  rm -f wm.ready
  openbox --sm-disable --startup "touch '$PWD/wm.ready'" >wm.log 2>&1 &
  openbox_pid=$!
  for _ in $(seq 300); do
    [[ -e wm.ready ]] && return 0
    kill -0 "$openbox_pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "openbox did not start: $(cat wm.log)"
}
