#!/usr/bin/env bash
# Checks that --help, the manual page and the batch mode section of the operator's manual name
# the same exit statuses.
#   exit_statuses.sh ORVENDA OPERATORS_MANUAL MAN_PAGE_SOURCE
set -euo pipefail
orvenda=$1 manual=$2 man_page=$3

from_help=$("$orvenda" --help | sed -n '/Exit:/,$p' | grep -oE '(^|[ :,])[0-9]+ [a-z]' |
  grep -oE '[0-9]+' | sort -n | tr '\n' ' ')
from_manual=$(awk '/^## Batch mode$/ {s = 1; next} /^## / {s = 0} s' "$manual" |
  grep -oE '^\| [0-9]+ \|' | grep -oE '[0-9]+' | sort -n | tr '\n' ' ')
from_man=$(awk '/^\.SH EXIT STATUS/ {s = 1; next} /^\.SH / {s = 0} s' "$man_page" |
  awk 'previous == ".TP" && /^\.B [0-9]+$/ {print $2} {previous = $0}' | sort -n | tr '\n' ' ')

failed=0
[ -n "$from_manual" ] || { echo "no exit status in the batch mode section of $manual" >&2; failed=1; }
[ "$from_help" = "$from_manual" ] || {
  echo "exit statuses of --help: $from_help; of the operator's manual: $from_manual" >&2
  failed=1
}
[ "$from_man" = "$from_manual" ] || {
  echo "exit statuses of the manual page: $from_man; of the operator's manual: $from_manual" >&2
  failed=1
}
exit "$failed"
