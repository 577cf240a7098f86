#!/usr/bin/env bash
# Runs Kestrune on the simulated Mac: installs what is missing (Debian, as
# root), builds kestrune, kestrune-sim and kestrune-app (release, build/bench),
# starts the simulated Mac (kestrune-sim serve, the default scenario) and the
# window manager on it in the background, and prints how to drive and stop them.
#
#   bash tools/run.sh [--no-install] [--no-build] [--bin DIR] [--run-dir DIR] [--scenario F]
#   bash tools/run.sh stop [--keep-daemon] [--run-dir DIR]
#
#   --no-install   skip the package check
#   --no-build     use the executables already in --bin
#   --bin DIR      where kestrune, kestrune-sim and kestrune-app are (default build/bench)
#   --run-dir DIR  sockets, state, pid files and logs (default $KESTRUNE_RUN_DIR, else /tmp/kestrune-run)
#   --scenario F   the simulated Mac to start (default Sim/Scenarios/default.json)
#   --keep-daemon  stop the window manager only, leave the simulated Mac running
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

command=start
if [ "${1:-}" = stop ] || [ "${1:-}" = start ]; then command=$1; shift; fi
install=1 build=1 keep_daemon=0
bin="$root/build/bench"
run_dir=${KESTRUNE_RUN_DIR:-/tmp/kestrune-run}
scenario="$root/Sim/Scenarios/default.json"
usage() { sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
while (($#)); do
  case $1 in
    --no-install) install=0 ;;
    --no-build) build=0 ;;
    --keep-daemon) keep_daemon=1 ;;
    --bin) bin=${2:?--bin needs a directory}; shift ;;
    --run-dir) run_dir=${2:?--run-dir needs a directory}; shift ;;
    --scenario) scenario=${2:?--scenario needs a file}; shift ;;
    -h|--help) usage ;;
    *) echo "run.sh: unknown argument $1" >&2; usage ;;
  esac
  shift
done
case $run_dir in /*) ;; *) run_dir="$PWD/$run_dir" ;; esac
case $bin in /*) ;; *) bin="$PWD/$bin" ;; esac

alive() { [ -n "${1:-}" ] && kill -0 "$1" 2>/dev/null; }
pid_in() { [ -f "$run_dir/$1" ] && cat "$run_dir/$1" || true; }
# Waits up to $2 seconds for process $1 to end; false if it still runs.
wait_gone() {
  local pid=$1 tenths=$(($2 * 10))
  while alive "$pid" && ((tenths-- > 0)); do sleep 0.1; done
  ! alive "$pid"
}

stop() {
  local app watcher sim status=0
  app=$(pid_in app.pid) watcher=$(pid_in watcher.pid)
  if alive "$app"; then
    # An orderly shutdown hands every window back and tells the watcher so.
    kill -TERM "$app"
    if ! wait_gone "$app" 10; then echo "run.sh: kestrune-app ($app) still runs after 10 s" >&2; status=1; fi
    if alive "$watcher" && ! wait_gone "$watcher" 10; then
      echo "run.sh: its crash watcher ($watcher) still runs after 10 s" >&2; status=1
    fi
    echo "kestrune-app stopped"
  fi
  rm -f "$run_dir/app.pid" "$run_dir/watcher.pid"
  if ((keep_daemon)); then return $status; fi
  sim=$(pid_in sim.pid)
  if alive "$sim"; then
    kill -TERM "$sim"
    if ! wait_gone "$sim" 10; then echo "run.sh: kestrune-sim ($sim) still runs after 10 s" >&2; status=1; fi
    echo "kestrune-sim stopped"
  fi
  rm -f "$run_dir/sim.pid"
  return $status
}

if [ "$command" = stop ]; then
  stop
  exit $?
fi

if ((install)); then
  packages=(cmake ninja-build g++ ccache libtomlplusplus-dev libasio-dev nlohmann-json3-dev zlib1g-dev
            libicu-dev lld pkg-config libcairo2-dev libpango1.0-dev fonts-dejavu-core libcmark-dev)
  missing=()
  for p in "${packages[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
  if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
fi

if ((build)); then
  # The benchmark tree, configured as the test command configures it: after
  # tools/test.sh the executables are built already, or nearly.
  source "$root/tools/trees.sh"
  jobs=$(kestrune_jobs)
  configure_tree bench "$root" "$jobs"
  cmake --build "$root/build/bench" --target kestrune kestrune-sim kestrune-app -j "$jobs"
fi
for exe in kestrune kestrune-sim kestrune-app; do
  [ -x "$bin/$exe" ] || { echo "run.sh: no $bin/$exe (build it, or give --bin)" >&2; exit 1; }
done

mkdir -p "$run_dir/data" "$run_dir/state"
if alive "$(pid_in sim.pid)" || alive "$(pid_in app.pid)"; then
  echo "run.sh: already running in $run_dir; stop it first: bash tools/run.sh stop --run-dir $run_dir" >&2
  exit 1
fi
export KESTRUNE_SIM_SOCKET="$run_dir/sim.sock"
export KESTRUNE_SOCKET="$run_dir/control.sock"
sim="$bin/kestrune-sim"

# The simulated Mac, ready once it answers.
: >"$run_dir/sim.log"
setsid "$sim" serve --scenario "$scenario" --state-dir "$run_dir/state" --log "$run_dir/sim.log" \
  </dev/null >>"$run_dir/sim.log" 2>&1 &
echo $! >"$run_dir/sim.pid"
for _ in $(seq 100); do
  "$sim" list >/dev/null 2>&1 && break
  alive "$(pid_in sim.pid)" || break
  sleep 0.1
done
if ! "$sim" list >/dev/null 2>&1; then
  echo "run.sh: the simulated Mac did not start; its log:" >&2
  cat "$run_dir/sim.log" >&2
  stop || true
  exit 1
fi

# A returning user: the welcome card is for a first start.
"$sim" defaults write org.kestrune.Kestrune onboardingCompleted true

# The window manager, with its crash watcher.
: >"$run_dir/kestrune.log"
XDG_DATA_HOME="$run_dir/data" KESTRUNE_CONFIG="$run_dir/config.toml" KESTRUNE_LOG_DIR="$run_dir" \
  setsid "$bin/kestrune-app" </dev/null >>"$run_dir/app.out" 2>&1 &
echo $! >"$run_dir/app.pid"
launched=0
for _ in $(seq 300); do
  if grep -q "Kestrune launched (LSUIElement accessory)." "$run_dir/kestrune.log" 2>/dev/null; then launched=1; break; fi
  alive "$(pid_in app.pid)" || break
  sleep 0.1
done
watcher=$(sed -n 's/.*crash-watcher spawned (pid \([0-9]*\)).*/\1/p' "$run_dir/kestrune.log" | head -1)
[ -n "$watcher" ] && echo "$watcher" >"$run_dir/watcher.pid"
if ((!launched)); then
  echo "run.sh: Kestrune did not launch; its log ($run_dir/kestrune.log):" >&2
  tail -n 30 "$run_dir/kestrune.log" "$run_dir/app.out" >&2 || true
  stop || true
  exit 1
fi

cat <<TEXT
Kestrune runs on the simulated Mac (two displays, a few applications).
  run directory: $run_dir (kestrune.log, sim.log, sockets, state)

Drive it from another shell:
  export KESTRUNE_SIM_SOCKET=$KESTRUNE_SIM_SOCKET
  export KESTRUNE_SOCKET=$KESTRUNE_SOCKET
  export PATH=$bin:\$PATH
  kestrune-sim press alt-cmd-right     # the user presses a chord
  kestrune window focused              # ask the window manager
  kestrune canvas list
  kestrune-sim screenshot out.png      # a picture of the screens

Stop it (every window is handed back, then the simulated Mac stops):
  bash tools/run.sh stop$( [ "$run_dir" = /tmp/kestrune-run ] || printf ' --run-dir %s' "$run_dir")
TEXT
