#!/usr/bin/env bash
# Runs one fuzz target of the clang tree (build/fuzz, see tools/test.sh) on its
# corpus, which keeps what the run finds, with the options in fuzz/<Name>.options
# (key = value lines: libFuzzer flags under [libfuzzer], sanitizer options under
# [asan] or [ubsan]; # starts a comment) and then any flags given here:
#   bash tools/fuzz.sh ConfigDocumentDecode -max_total_time=300
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:?usage: tools/fuzz.sh <Name> [libFuzzer flags...]}
shift
flags=()
asan=""
ubsan=""
if [ -f "fuzz/$name.options" ]; then
  section=""
  while IFS= read -r line || [ -n "$line" ]; do
    line=${line%%#*}
    line=${line//[[:space:]]/}
    case $line in
      "") ;;
      \[*\]) section=${line:1:${#line}-2} ;;
      *)
        case $section in
          libfuzzer) flags+=("-$line") ;;
          asan) asan+="${asan:+:}$line" ;;
          ubsan) ubsan+="${ubsan:+:}$line" ;;
          *) echo "fuzz/$name.options: $line outside [libfuzzer], [asan] or [ubsan]" >&2; exit 2 ;;
        esac
        ;;
    esac
  done <"fuzz/$name.options"
fi
# Options already in the environment come last, so they win.
[ -n "$asan" ] && export ASAN_OPTIONS="$asan${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
[ -n "$ubsan" ] && export UBSAN_OPTIONS="$ubsan${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
exec "build/fuzz/fuzz_$name" "${flags[@]}" "$@" "fuzz/corpus/$name"
