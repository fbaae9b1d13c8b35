#!/usr/bin/env bash
# C++ lint: clang-format (no change allowed) and clang-tidy 14 (.clang-tidy).
#   tools/lint/cpp.sh BUILD             format of every tracked C++ file, clang-tidy of our sources
#   tools/lint/cpp.sh BUILD FILE...     only these (the before-commit hook passes the staged ones)
# BUILD is a configured build folder: clang-tidy reads its compile_commands.json.
set -euo pipefail
root="$(git rev-parse --show-toplevel)"
cd "$root"
build="${1:?usage: tools/lint/cpp.sh BUILD [FILE...]}"
shift

# The folders under clang-tidy.
tidy_dirs=(src tests)

if (($#)); then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.cpp' '*.hpp')
fi
((${#files[@]})) || exit 0

clang-format-14 --dry-run -Werror "${files[@]}"

# clang-tidy runs on translation units; a header is checked through the .cpp files that include
# it (its own .cpp beside it, when there is one, for a header passed alone).
units=()
for file in "${files[@]}"; do
  for dir in "${tidy_dirs[@]}"; do
    case "$file" in
      "$dir"/*.cpp) units+=("$file") ;;
      "$dir"/*.hpp) [[ -f "${file%.hpp}.cpp" ]] && units+=("${file%.hpp}.cpp") ;;
    esac
  done
done
((${#units[@]})) || exit 0
if [[ ! -f "$build/compile_commands.json" ]]; then
  echo "lint-cpp: $build/compile_commands.json is missing; configure the build first" >&2
  exit 1
fi

# Only files that the build compiles (others have no flags), each once.
mapfile -t units < <(printf '%s\n' "${units[@]}" | sort -u |
  grep -Fx -f <(sed -n 's|^ *"file": "'"$root"'/\(.*\)",\{0,1\}$|\1|p' "$build/compile_commands.json") ||
  true)
((${#units[@]})) || exit 0
# One clang-tidy per file, as many at once as there are cores. The per-file count of warnings
# in headers that are not ours is noise.
printf '%s\0' "${units[@]}" |
  xargs -0 -r -P "$(nproc)" -n 1 clang-tidy-14 -p "$build" --quiet \
    2> >(grep -v -E '^[0-9]+ (warnings?|warnings? and [0-9]+ errors?) generated\.$' >&2)
