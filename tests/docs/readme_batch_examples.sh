#!/usr/bin/env bash
# Runs, as written, every command of the README's batch mode section (the indented lines that
# begin with "$ orvenda") from a folder holding the shipped example data files, with a copy of
# the program, at a terminal whose Enter answers each question with its default, on a
# throwaway embedded database, and
# checks that each ends with status 0 and prints the lines the README shows after it. Lines
# that differ from machine to machine (the target's name, the state folder, times, progress
# bars) are left out of the comparison.
#   readme_batch_examples.sh ORVENDA README EXAMPLES_DIR
set -euo pipefail
orvenda=$1 readme=$2 examples=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$examples"/*.txt "$work"
# A copy of the program folder, where the runs write their log and passwords.
mkdir "$work/program"
cp "$(dirname "$orvenda")"/{orvenda,orvenda-spread-worker,libhalvern.so,Orvenda.html} "$work/program"
orvenda=$work/program/orvenda

# The section, up to the next heading of its level; then each command and the lines it shows.
awk '/^## Batch mode$/ {in_section = 1; next} /^## / {in_section = 0} in_section' "$readme" |
  awk '/^    \$ orvenda / {n++; print substr($0, 7) >"'"$work"'/command." n; next}
       /^    / && n {print substr($0, 5) >>"'"$work"'/shown." n; next}
       {if (n) close("'"$work"'/shown." n)}' 
commands=("$work"/command.*)
[ -f "${commands[0]}" ] || { echo "no command example in the README's batch mode section" >&2; exit 1; }

failed=0
for command_file in $(printf '%s\n' "${commands[@]}" | sort -t. -k2 -n); do
  n=${command_file##*.}
  command=$(cat "$command_file")
  # The terminal's output line by line: carriage returns as line ends, no trailing spaces
  # and no blank lines (the terminal echoes each Enter).
  status=0
  # Enter five times a second, for every question whenever it comes (the run drops what was
  # typed before it asks); the feed ends on SIGPIPE once the run is over, so the status is
  # script's, which is the command's.
  (cd "$work" && while sleep 0.2; do echo; done |
    env ORVENDA_NETAPI=embedded ORVENDA_SAM_DB="$work/sam.db" XDG_STATE_HOME="$work/state" \
      script -qec "${orvenda}${command#orvenda}" /dev/null >"$work/raw.$n" 2>&1
    exit "${PIPESTATUS[1]}") || status=$?
  tr '\r' '\n' <"$work/raw.$n" | sed 's/[[:space:]]*$//' | grep -v '^$' >"$work/output.$n"
  if [ "$status" -ne 0 ]; then
    echo "README example $n ended with status $status: $command" >&2
    cat "$work/output.$n" >&2
    failed=1
    continue
  fi
  touch "$work/shown.$n"
  while IFS= read -r line; do
    line=${line%"${line##*[![:space:]]}"}
    case $line in
      '' | *\\\\* | *'/home/operator/'* | 'Run time '* | *'['*'#'*']'*) continue ;;
    esac
    grep -qxF -- "$line" "$work/output.$n" || {
      echo "README example $n ($command) does not print: $line" >&2
      failed=1
    }
  done <"$work/shown.$n"
  if [ "$failed" -ne 0 ]; then cat "$work/output.$n" >&2; fi
done
exit "$failed"
