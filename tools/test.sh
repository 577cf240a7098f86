#!/usr/bin/env bash
# Installs what is missing (Debian, as root), builds every tree and runs every test.
#   build/test   gcc, AddressSanitizer + UndefinedBehaviorSanitizer: the tests
#   build/bench  gcc, release: the benchmarks (built, not run)
#   build/fuzz   clang with libFuzzer, when clang is present: the fuzz targets (built, not run)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ ccache libtomlplusplus-dev libasio-dev nlohmann-json3-dev zlib1g-dev
          libicu-dev libgtest-dev libgmock-dev libbenchmark-dev lld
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

# KESTRUNE_JOBS limits the build and test jobs (default: one per core).
jobs=${KESTRUNE_JOBS:-$(nproc)}
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
  # Paths relative to the checkout, so a fresh clone elsewhere reuses the cache.
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  # Lets ccache cache the units that use a precompiled header.
  export CCACHE_SLOPPINESS=pch_defines,time_macros
fi

# Unity builds: each module library compiles as one unit, and each module's tests
# in a few, so the headers their files share are parsed and their templates and
# inline functions compiled once (see docs/BUILD.md).
unity=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=0)

# -O2, the optimisation a user's build gets, so the speed goals are met in the
# code users run (CMake's -O3 compiles longer for no goal of ours).
cmake -S . -B build/bench -G Ninja "${launcher[@]}" "${unity[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DKESTRUNE_TESTS=OFF -DKESTRUNE_BENCH=ON >/dev/null
cmake --build build/bench --target benchmarks -j "$jobs"

if command -v clang++ >/dev/null && [ -n "$(ls fuzz/*.cpp 2>/dev/null | grep -v ReplayMain)" ]; then
  # -O1 and line tables: the usual flags for fuzzing, and all a crash report needs.
  cmake -S . -B build/fuzz -G Ninja "${launcher[@]}" "${unity[@]}" -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DKESTRUNE_TESTS=OFF -DKESTRUNE_FUZZ=ON >/dev/null
  cmake --build build/fuzz --target fuzzers -j "$jobs"
fi

# -Og compiles in about half the time of -O1 with the same sanitizer checks, and
# line tables (-g1) are enough for the sanitizers' reports at a fraction of -g.
cmake -S . -B build/test -G Ninja "${launcher[@]}" "${unity[@]}" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="-Og" -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DKESTRUNE_SANITIZE=ON >/dev/null
cmake --build build/test -j "$jobs"
cd build/test
# The long randomised run is left out; `ctest -L long` runs it.
ctest --output-on-failure -j "$jobs" -LE long
