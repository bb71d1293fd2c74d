#!/usr/bin/env bash
# Checks that a GoogleTest program's test groups, run one filter each, run
# every test it has: each filter matches at least one test, and every test
# the program lists matches at least one filter.
# Usage: gtest-groups.sh FILTER... -- PROGRAM [ARGS...]
#   PROGRAM [ARGS...] is how the program runs (for instance under qemu-user).
set -euo pipefail
filters=()
while [[ $# -gt 0 && "$1" != -- ]]; do
  filters+=("$1")
  shift
done
[[ $# -ge 2 && ${#filters[@]} -gt 0 ]] || { echo "usage: gtest-groups.sh FILTER... -- PROGRAM [ARGS...]" >&2; exit 2; }
shift

# "Suite.Test" lines from --gtest_list_tests (parameter comments dropped).
list() {
  "$@" --gtest_list_tests | awk '/^Running main/ { next } /^[^ ]/ { suite = $1; next } /^  / { print suite $1 }'
}

all=$(list "$@")
[[ -n "$all" ]] || { echo "gtest-groups: $1 lists no tests" >&2; exit 1; }
taken=""
failed=0
for filter in "${filters[@]}"; do
  matched=$(list "$@" --gtest_filter="$filter")
  if [[ -z "$matched" ]]; then
    echo "gtest-groups: the group '$filter' matches no test" >&2
    failed=1
  fi
  taken+="$matched"$'\n'
done
missing=$(comm -23 <(sort -u <<<"$all") <(grep . <<<"$taken" | sort -u))
if [[ -n "$missing" ]]; then
  echo "gtest-groups: tests no group runs:" >&2
  sed 's/^/  /' <<<"$missing" >&2
  failed=1
fi
echo "gtest-groups: $(wc -l <<<"$all") tests in ${#filters[@]} groups"
exit $failed
