#!/usr/bin/env bash
# Every environment variable the program's own code reads is documented in raziz(1)'s ENVIRONMENT section:
# a variable added to the code without a word in the manual fails here.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
page=$root/packaging/linux/raziz.1
section=$(sed -n '/^\.SH ENVIRONMENT/,/^\.SH [^E]/p' "$page")
[ -n "$section" ] || { echo "raziz.1 has no ENVIRONMENT section"; exit 1; }
read_in_code=$(grep -rhoE '(std::)?(getenv|g_getenv|secure_getenv)\("[A-Za-z0-9_]+"\)' \
                 "$root"/app "$root"/audio "$root"/ui | sed -E 's/.*\("([^"]+)"\)/\1/' | sort -u)
[ -n "$read_in_code" ] || { echo "found no variable read in the code: the search itself is broken"; exit 1; }
passed=0 failed=0
for name in $read_in_code; do
  if grep -qE "^\.B $name\$" <<<"$section"; then
    passed=$((passed + 1))
  else
    echo "$name is read by the program but not described under ENVIRONMENT in raziz.1"
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
