#!/usr/bin/env bash
# Fails when a fuzz target links code of this build that was compiled without the fuzzing
# instrumentation: every object (on its own or in an archive) of the build folder named in the
# target's link map must call the coverage counters' set-up and the sanitizers' checks, unless
# it holds no code at all.
#
#   check-instrumentation.sh TARGET.map NM BUILD_DIR
set -euo pipefail
map=$(realpath "$1") nm=$2 build=$(realpath "$3")
[ -f "$map" ] || { echo "no link map $map" >&2; exit 1; }
cd "$build"
target=$(basename "${map%.map}")

# Archives and objects the linker took from this folder: "libx.a(member.o)" or "dir/x.o".
mapfile -t inputs < <(grep -oE '[^[:space:]()]+\.a\([^)]+\)|[^[:space:]()]+\.o([[:space:]]|$)' "$map" | sed 's/[[:space:]]//g' | sort -u)
archives=() objects=()
for input in "${inputs[@]}"; do
  path=${input%%(*}
  case "$path" in /*) rel=${path#"$build"/} ;; *) rel=$path ;; esac
  # Only what this build made: system libraries and the compiler's runtimes are outside.
  [[ "$rel" == /* || ! -e "$rel" ]] && continue
  if [[ "$input" == *"("* ]]; then archives+=("$rel"); else objects+=("$rel"); fi
done
mapfile -t archives < <(printf '%s\n' "${archives[@]}" | grep . | sort -u)
mapfile -t objects < <(printf '%s\n' "${objects[@]}" | grep . | sort -u)

bad=()
# nm -A -P prints "file[member]: symbol type ..." (archives) or "file: symbol type ..." (objects).
check() {
  "$nm" -A -P "$@" 2>/dev/null | awk '
    { who = $1; seen[who] = 1 }
    $3 ~ /^[TtW]$/ { code[who] = 1 }
    /__sanitizer_cov_8bit_counters_init|__sanitizer_cov_trace_pc_guard_init/ { cov[who] = 1 }
    /__asan_|__ubsan_handle_/ { san[who] = 1 }
    END { for (w in seen) if (code[w] && !(cov[w] && san[w])) print w }'
}
if [ ${#archives[@]} -gt 0 ]; then
  while IFS= read -r line; do [ -n "$line" ] && bad+=("$line"); done < <(check "${archives[@]}")
fi
if [ ${#objects[@]} -gt 0 ]; then
  while IFS= read -r line; do [ -n "$line" ] && bad+=("$line"); done < <(check "${objects[@]}")
fi
if [ ${#bad[@]} -gt 0 ]; then
  echo "$target links code without fuzzing instrumentation:" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "$target: every linked object of this build is instrumented (${#archives[@]} libraries, ${#objects[@]} objects)"
