#!/usr/bin/env bash
# Installs what is missing (Debian, as root), builds every tree and runs every test.
#   build/test   gcc, AddressSanitizer + UndefinedBehaviorSanitizer: the tests
#   build/bench  gcc, release: the benchmarks (built, not run) and the Run command's executables
#   build/fuzz   clang with libFuzzer, when clang is present: the fuzz targets (built, not run)
# The trees build side by side, sharing one job count (tools/trees.sh, docs/BUILD.md).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

packages=(cmake ninja-build g++ ccache libtomlplusplus-dev libasio-dev nlohmann-json3-dev zlib1g-dev
          libicu-dev libgtest-dev libgmock-dev libbenchmark-dev lld python3
          pkg-config libcairo2-dev libpango1.0-dev fonts-dejavu-core libcmark-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

source tools/trees.sh
# KESTRUNE_JOBS limits the build and test jobs (default: one per core, as the memory allows).
jobs=$(kestrune_jobs)
trees=(test bench)
if command -v clang++ >/dev/null && [ -n "$(ls fuzz/*.cpp 2>/dev/null | grep -v ReplayMain)" ]; then
  trees+=(fuzz)
fi
for tree in "${trees[@]}"; do configure_tree "$tree" "$root" "$jobs"; done

target_of() { case $1 in bench) echo benchmarks ;; fuzz) echo fuzzers ;; test) echo all ;; esac; }
if ((jobs >= 4)); then
  # Side by side: every compile of the three trees takes one of $jobs slots,
  # and the test tree, the longest, may take them all.
  slot_dir=$(mktemp -d /tmp/kestrune-slots.XXXXXX)
  trap 'rm -rf "$slot_dir"' EXIT
  export KESTRUNE_SLOT_DIR=$slot_dir KESTRUNE_SLOTS=$jobs
  pids=() logs=()
  for tree in "${trees[@]}"; do
    [ "$tree" = test ] && continue
    log="$root/build/$tree/build.out"
    cmake --build "build/$tree" --target "$(target_of "$tree")" -j "$jobs" >"$log" 2>&1 &
    pids+=($!) logs+=("$log")
  done
  status=0
  cmake --build build/test -j "$jobs" || status=$?
  for k in "${!pids[@]}"; do
    if ! wait "${pids[$k]}"; then
      echo "build failed: ${logs[$k]}" >&2
      tail -n 60 "${logs[$k]}" >&2
      status=1
    fi
  done
  unset KESTRUNE_SLOT_DIR KESTRUNE_SLOTS
  ((status == 0)) || exit "$status"
else
  # On few cores one tree at a time: the same compiling, with less memory at once.
  for tree in bench fuzz test; do
    [[ " ${trees[*]} " == *" $tree "* ]] || continue
    cmake --build "build/$tree" --target "$(target_of "$tree")" -j "$jobs"
  done
fi

cd build/test
# The long run is the benchmark tree's, outside this command (README.md).
ctest --output-on-failure -j "$jobs"
