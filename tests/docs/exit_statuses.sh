#!/usr/bin/env bash
# Checks that --help, the manual page and the README's batch mode section name the same exit
# statuses.
#   exit_statuses.sh ORVENDA README MAN_PAGE_SOURCE
set -euo pipefail
orvenda=$1 readme=$2 man_page=$3

from_help=$("$orvenda" --help | sed -n '/Exit:/,$p' | grep -oE '(^|[ :,])[0-9]+ [a-z]' |
  grep -oE '[0-9]+' | sort -n | tr '\n' ' ')
from_readme=$(awk '/^## Batch mode$/ {s = 1; next} /^## / {s = 0} s' "$readme" |
  grep -oE '^\| [0-9]+ \|' | grep -oE '[0-9]+' | sort -n | tr '\n' ' ')
from_man=$(awk '/^\.SH EXIT STATUS/ {s = 1; next} /^\.SH / {s = 0} s' "$man_page" |
  awk 'previous == ".TP" && /^\.B [0-9]+$/ {print $2} {previous = $0}' | sort -n | tr '\n' ' ')

failed=0
[ -n "$from_readme" ] || { echo "no exit status in the README's batch mode section" >&2; failed=1; }
[ "$from_help" = "$from_readme" ] || {
  echo "exit statuses of --help: $from_help; of the README: $from_readme" >&2
  failed=1
}
[ "$from_man" = "$from_readme" ] || {
  echo "exit statuses of the manual page: $from_man; of the README: $from_readme" >&2
  failed=1
}
exit "$failed"
