#!/usr/bin/env bash
# Checks that every C++ source of the tree matches .clang-format; `scripts/format.sh --fix`
# rewrites the files that do not.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
mapfile -t files < <(git ls-files '*.h' '*.cpp')
if [[ "${1:-}" == "--fix" ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/pitmaw-format.$$; then
  grep -o '^[^:]*' /tmp/pitmaw-format.$$ | sort -u | sed 's/^/not formatted: /' >&2
  rm -f /tmp/pitmaw-format.$$
  echo "run scripts/format.sh --fix" >&2
  exit 1
fi
rm -f /tmp/pitmaw-format.$$
