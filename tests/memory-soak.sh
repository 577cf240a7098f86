#!/usr/bin/env bash
# A long run of focus moves on the README's Run command (tools/run.sh without
# the install and the build): kestrune-sim serve and kestrune-app as real
# processes, alt-cmd-right and alt-cmd-left pressed in turn. The resident memory
# of both processes after the first half of the moves and after all of them
# may differ by at most 5 %: nothing a user does may grow either without bound.
# (What the program holds grows in steps over the first few thousand moves, as
# the focus first lands on each window and its desktop copy and the panels
# reach their working size: a step of a few megabytes came at 1,500, 3,000 or
# 5,000 moves in runs of the same build. A reading before then measures that.)
#   bash tests/memory-soak.sh BUILD_DIR [MOVES]      (default 10,000 moves)
# Prints one line per process: its resident kB halfway, at the end, and
# the growth. A sanitized tree is run without the allocator's quarantine,
# which would otherwise hold freed memory up to its own cap. The program keeps
# the lines it logged last in memory by design, up to twice 10,000 of them
# (about a megabyte here), which a run of this length fills: what they hold is
# counted out of its readings, from the session log, which has the same lines.
set -uo pipefail
bin=$(cd "${1:?usage: memory-soak.sh BUILD_DIR [MOVES]}" && pwd)
moves=${2:-10000}
((moves >= 2000)) || { echo "memory-soak.sh: MOVES must be at least 2000" >&2; exit 2; }
first=$((moves / 2))
root=$(cd "$(dirname "$0")/.." && pwd)
run_dir=$(mktemp -d /tmp/kestrune-soak.XXXXXX)
export ASAN_OPTIONS="quarantine_size_mb=0:thread_local_quarantine_size_kb=0:detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
run() { bash "$root/tools/run.sh" "$@" --run-dir "$run_dir"; }
cleanup() {
  run stop >/dev/null 2>&1
  rm -rf "$run_dir"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  for log in run.out app.out sim.log; do
    [ -f "$run_dir/$log" ] && { echo "--- $log" >&2; tail -n 20 "$run_dir/$log" >&2; }
  done
  exit 1
}

run start --no-install --no-build --bin "$bin" >"$run_dir/run.out" 2>&1 || fail "the run command failed"
sim_pid=$(cat "$run_dir/sim.pid")
app_pid=$(cat "$run_dir/app.pid")
export KESTRUNE_SIM_SOCKET="$run_dir/sim.sock" KESTRUNE_SOCKET="$run_dir/control.sock"
# The window manager answers on its main thread once it has handled what came before.
settled() {
  local tries=100
  until "$bin/kestrune" window focused >/dev/null 2>&1; do ((tries-- > 0)) || return 1; sleep 0.1; done
}
settled || fail "the control socket does not answer"
resident() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null; }
# The kB the program's tail of log lines holds: every line up to 20,000, then
# trimmed to the last 10,000 whenever it passes 20,000; each line's text and
# the 8 bytes that mark where it ends.
log_tail_kb() {
  local log="$run_dir/kestrune.log" lines held
  lines=$(wc -l <"$log" 2>/dev/null || echo 0)
  held=$lines
  ((lines > 20000)) && held=$((10000 + (lines - 20001) % 10001))
  echo $((($(tail -n "$held" "$log" 2>/dev/null | wc -c) + 8 * held) / 1024))
}

declare -A at_first at_end tail_first tail_end
for ((move = 1; move <= moves; move++)); do
  if ((move % 2)); then chord=alt-cmd-right; else chord=alt-cmd-left; fi
  "$bin/kestrune-sim" press "$chord" >/dev/null || fail "press $move failed"
  # Now and then, and at the two readings, the program catches up.
  if ((move % 50 == 0)); then settled || fail "no answer after move $move"; fi
  if ((move == first || move == moves)); then
    sleep 2
    settled || fail "no answer after move $move"
    kill -0 "$sim_pid" 2>/dev/null || fail "kestrune-sim ended"
    kill -0 "$app_pid" 2>/dev/null || fail "kestrune-app ended"
    for name in sim app; do
      pid_var=${name}_pid
      kb=$(resident "${!pid_var}")
      [ -n "$kb" ] || fail "no resident size of $name"
      held=0
      [ "$name" = app ] && held=$(log_tail_kb)
      if ((move == first)); then at_first[$name]=$kb tail_first[$name]=$held; else at_end[$name]=$kb tail_end[$name]=$held; fi
    done
  fi
done

status=0
for name in sim app; do
  label=$([ $name = sim ] && echo kestrune-sim || echo kestrune-app)
  a=${at_first[$name]} b=${at_end[$name]} ta=${tail_first[$name]} tb=${tail_end[$name]}
  # Tenths of a percent, in whole numbers, of what is left with the log's tail counted out.
  growth=$(((b - tb - a + ta) * 1000 / (a - ta)))
  sign=$( ((growth < 0)) && echo - )
  magnitude=$((growth < 0 ? -growth : growth))
  printf '%s: %d kB at %d moves, %d kB at %d moves, growth %s%d.%d %%' "$label" "$a" "$first" "$b" "$moves" \
    "$sign" $((magnitude / 10)) $((magnitude % 10))
  ((ta || tb)) && printf ' (with the log tail'"'"'s %d kB and %d kB counted out)' "$ta" "$tb"
  printf '\n'
  ((growth <= 50)) || status=1
done
((status == 0)) || fail "resident memory grew by more than 5 %"
exit 0
