#!/usr/bin/env bash
# Runs one fuzz target of the clang tree (build/fuzz, see tools/test.sh) on its
# corpus, which keeps what the run finds, with the flags of fuzz/<Name>.options
# (one libFuzzer flag a line; # starts a comment) and then any given here:
#   bash tools/fuzz.sh ConfigDocumentDecode -max_total_time=300
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:?usage: tools/fuzz.sh <Name> [libFuzzer flags...]}
shift
flags=()
if [ -f "fuzz/$name.options" ]; then
  while IFS= read -r line; do
    line=${line%%#*}
    line=${line//[[:space:]]/}
    [ -n "$line" ] && flags+=("$line")
  done <"fuzz/$name.options"
fi
exec "build/fuzz/fuzz_$name" "${flags[@]}" "$@" "fuzz/corpus/$name"
