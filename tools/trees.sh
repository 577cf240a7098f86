# The build trees' job count, unit shape and flags, sourced by tools/test.sh and
# tools/run.sh, so that a tree one of them configures the other reuses as it is
# (docs/BUILD.md, "Unit shape").

# KESTRUNE_JOBS, else one job a core as far as the memory holds: a compiler of
# the large shape takes up to about 2.6 GB, but most take well under it, so a
# job is counted at 1.6 GB of the memory available now and the heaviest units
# get a pool of their own (kestrune_heavy_jobs).
kestrune_jobs() {
  if [ -n "${KESTRUNE_JOBS:-}" ]; then
    echo "$KESTRUNE_JOBS"
    return
  fi
  local cores avail_mb by_memory
  cores=$(nproc)
  avail_mb=$(awk '/^MemAvailable:/ {print int($2 / 1024)}' /proc/meminfo 2>/dev/null || echo 0)
  by_memory=$((avail_mb / 1600))
  ((by_memory < 1)) && by_memory=1
  echo $((cores < by_memory ? cores : by_memory))
}

# How many of the heaviest units (a module's test units, about 2.6 GB each in
# the large shape) compile at once: as many as the memory available holds.
kestrune_heavy_jobs() {
  local avail_mb heavy
  avail_mb=$(awk '/^MemAvailable:/ {print int($2 / 1024)}' /proc/meminfo 2>/dev/null || echo 0)
  heavy=$((avail_mb / 2600))
  ((heavy < 1)) && heavy=1
  echo "$heavy"
}

# The unity unit shape for a job count. With few jobs each module library is one
# unit and the tests come in units of 36 files: the least compiling in all, which
# two cores are bound by. With six jobs or more the libraries come in units of 24
# files and the tests of 18, so that a module's units compile side by side, the
# longest unit is short and an edit recompiles one unit; this costs about half
# again the compiling, which that many cores more than make up for. Both shapes
# need about 7 GB a job at most in the small one, so with little memory a small
# job count takes the large shape as well.
kestrune_shape() {
  local jobs=$1 avail_mb
  avail_mb=$(awk '/^MemAvailable:/ {print int($2 / 1024)}' /proc/meminfo 2>/dev/null || echo 0)
  if ((jobs >= 6 || jobs * 7000 > avail_mb)); then
    echo "-DKESTRUNE_UNIT_FILES=24 -DKESTRUNE_TESTS_UNIT_FILES=18 -DKESTRUNE_BENCH_UNIT_FILES=32"
  else
    echo "-DKESTRUNE_UNIT_FILES=0 -DKESTRUNE_TESTS_UNIT_FILES=36 -DKESTRUNE_BENCH_UNIT_FILES=64"
  fi
}

# Sets kestrune_launcher (the compiler launcher list for CMake) and exports what
# ccache needs. The slot launcher in front of ccache lets the trees that build
# side by side share one job count (tools/job-slot).
kestrune_launcher_setup() {
  local root=$1 list="$root/tools/job-slot"
  if command -v ccache >/dev/null; then
    list="$list;ccache"
    export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
    # Paths relative to the checkout, so a fresh clone elsewhere reuses the cache.
    export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
    # Lets ccache cache the units that use a precompiled header.
    export CCACHE_SLOPPINESS=pch_defines,time_macros
  fi
  kestrune_launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=$list"
}

# configure_tree NAME ROOT JOBS: configures build/NAME (bench, fuzz or test).
configure_tree() {
  local name=$1 root=$2 jobs=$3 shape
  shape=$(kestrune_shape "$jobs")
  kestrune_launcher_setup "$root"
  local common=(-S "$root" -B "$root/build/$name" -G Ninja "$kestrune_launcher" -DCMAKE_UNITY_BUILD=ON
                -DCMAKE_UNITY_BUILD_BATCH_SIZE=0 $shape -DKESTRUNE_HEAVY_JOBS="$(kestrune_heavy_jobs)")
  case $name in
    # -O2, the optimisation a user's build gets, so the speed goals are met in
    # the code users run (CMake's -O3 compiles longer for no goal of ours). The
    # Run command builds its executables here too, and the long run its test
    # executable, on the same objects (docs/BUILD.md, "The long run").
    bench)
      cmake "${common[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
        -DKESTRUNE_TESTS=OFF -DKESTRUNE_BENCH=ON -DKESTRUNE_LONG_RUN=ON >/dev/null ;;
    # -O1 and line tables: the usual flags for fuzzing, and all a crash report needs.
    fuzz)
      cmake "${common[@]}" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DKESTRUNE_TESTS=OFF -DKESTRUNE_FUZZ=ON >/dev/null ;;
    # -Og compiles in about half the time of -O1 with the same sanitizer checks,
    # and line tables (-g1) are enough for the sanitizers' reports.
    test)
      cmake "${common[@]}" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-Og" -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
        -DKESTRUNE_SANITIZE=ON >/dev/null ;;
  esac
}
