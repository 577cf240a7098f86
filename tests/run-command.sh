#!/usr/bin/env bash
# The README's Run command (tools/run.sh without the install and the build) on
# a built tree's kestrune, kestrune-sim and kestrune-app, in a run directory of
# its own: Kestrune launches, a pressed chord moves the focus, a screenshot is
# saved, stopping the program alone hands every host Space back with the
# watcher's clean line and no recovery instance, and stopping the daemon ends it.
#   bash tests/run-command.sh BUILD_DIR
set -uo pipefail
bin=$(cd "${1:?usage: run-command.sh BUILD_DIR}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
run_dir=$(mktemp -d /tmp/kestrune-run-test.XXXXXX)
run() { bash "$root/tools/run.sh" "$@" --run-dir "$run_dir"; }
cleanup() {
  run stop >/dev/null 2>&1
  rm -rf "$run_dir"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  for log in run.out kestrune.log app.out sim.log; do
    [ -f "$run_dir/$log" ] && { echo "--- $log" >&2; tail -n 40 "$run_dir/$log" >&2; }
  done
  exit 1
}
# Waits up to $1 seconds for the command after it to succeed.
within() {
  local tenths=$(($1 * 10))
  shift
  until "$@"; do ((tenths-- > 0)) || return 1; sleep 0.1; done
}

run start --no-install --no-build --bin "$bin" >"$run_dir/run.out" 2>&1 || fail "the run command failed"
grep -q "Kestrune launched (LSUIElement accessory)." "$run_dir/kestrune.log" || fail "no launch line"
grep -q "kestrune-sim press alt-cmd-right" "$run_dir/run.out" || fail "no instructions printed"
sim_pid=$(cat "$run_dir/sim.pid")
app_pid=$(cat "$run_dir/app.pid")
watcher_pid=$(cat "$run_dir/watcher.pid" 2>/dev/null) || fail "no crash watcher recorded"

export KESTRUNE_SIM_SOCKET="$run_dir/sim.sock" KESTRUNE_SOCKET="$run_dir/control.sock"
focused() { "$bin/kestrune" window focused 2>&1; }
within 20 focused >/dev/null || fail "the control socket does not answer: $(focused)"
before=$(focused)
"$bin/kestrune-sim" press alt-cmd-right || fail "press failed"
moved() { [ "$(focused)" != "$before" ]; }
within 10 moved || fail "the focused window stayed: $before"

"$bin/kestrune-sim" screenshot "$run_dir/out.png" || fail "no screenshot"
[ "$(head -c 8 "$run_dir/out.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "the screenshot is no PNG"

run stop --keep-daemon >>"$run_dir/run.out" 2>&1 || fail "stopping the program failed"
! kill -0 "$app_pid" 2>/dev/null || fail "kestrune-app still runs"
! kill -0 "$watcher_pid" 2>/dev/null || fail "the crash watcher still runs"
grep -q "crash-watcher: Kestrune pid $app_pid exited cleanly — no recovery" "$run_dir/kestrune.log" ||
  fail "no clean line from the watcher"
! grep -q "recover-only" "$run_dir/kestrune.log" || fail "a recovery instance was started"
for cmdline in /proc/[0-9]*/cmdline; do
  tr '\0' ' ' 2>/dev/null <"$cmdline" | grep -q -- "--recover-only $app_pid" && fail "a recovery instance runs"
done
kill -0 "$sim_pid" 2>/dev/null || fail "the daemon stopped with the program"
# A destroyed Space goes after the window server's short delay.
no_host_spaces() {
  "$bin/kestrune-sim" list --json >"$run_dir/list.json" && ! grep -q "tile-host" "$run_dir/list.json"
}
within 5 no_host_spaces || fail "a tile-host Space is left, or the daemon does not answer: $(cat "$run_dir/list.json")"

run stop >>"$run_dir/run.out" 2>&1 || fail "stopping the daemon failed"
! kill -0 "$sim_pid" 2>/dev/null || fail "kestrune-sim still runs"
[ ! -e "$run_dir/sim.sock" ] || fail "the daemon's socket is left"
echo "the run command works"
