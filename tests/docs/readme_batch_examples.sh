#!/usr/bin/env bash
# Runs, as written, every command of the given sections of the documents (the indented lines
# that begin with "$ orvenda") from a folder holding the shipped example data files, with a
# copy of the program, at a terminal whose Enter answers each question with its default, on a
# throwaway embedded database, and
# checks that each ends with status 0 and prints the lines the document shows after it. Lines
# that differ from machine to machine (the target's name, the state folder, times, progress
# bars) are left out of the comparison. Each section is a session of its own: it starts from
# a fresh folder, program folder and database.
#   readme_batch_examples.sh ORVENDA EXAMPLES_DIR DOCUMENT HEADING [DOCUMENT HEADING...]
set -euo pipefail
program=$1 examples=$2
shift 2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs the session of one section in the folder $1; sets failed when a command did not do as
# shown (a plain call, so that errexit still stops the script on an error of its own).
run_session() {
  local session=$1 document=$2 heading=$3
  mkdir -p "$session/program"
  cp "$examples"/*.txt "$session"
  # A copy of the program folder, where the runs write their log and passwords.
  cp "$(dirname "$program")"/{orvenda,orvenda-spread-worker,libhalvern.so,Orvenda.html} \
    "$session/program"
  local orvenda=$session/program/orvenda

  # The section, up to the next heading of its level; then each command and the lines it shows.
  awk -v heading="$heading" '$0 == heading {in_section = 1; next} /^## / {in_section = 0}
       in_section' "$document" |
    awk '/^    \$ orvenda / {n++; print substr($0, 7) >"'"$session"'/command." n; next}
         /^    / && n {print substr($0, 5) >>"'"$session"'/shown." n; next}
         {if (n) close("'"$session"'/shown." n)}'
  local commands=("$session"/command.*)
  [ -f "${commands[0]}" ] || {
    echo "no command example in '$heading' of $document" >&2
    failed=1
    return
  }

  local session_failed=0 command_file n command status line
  for command_file in $(printf '%s\n' "${commands[@]}" | sort -t. -k2 -n); do
    n=${command_file##*.}
    command=$(cat "$command_file")
    # The terminal's output line by line: carriage returns as line ends, no trailing spaces
    # and no blank lines (the terminal echoes each Enter).
    status=0
    # Enter five times a second, for every question whenever it comes (the run drops what was
    # typed before it asks); the feed ends on SIGPIPE once the run is over, so the status is
    # script's, which is the command's.
    (cd "$session" && while sleep 0.2; do echo; done |
      env ORVENDA_NETAPI=embedded ORVENDA_SAM_DB="$session/sam.db" \
        XDG_STATE_HOME="$session/state" \
        script -qec "${orvenda}${command#orvenda}" /dev/null >"$session/raw.$n" 2>&1
      exit "${PIPESTATUS[1]}") || status=$?
    tr '\r' '\n' <"$session/raw.$n" | sed 's/[[:space:]]*$//' | grep -v '^$' >"$session/output.$n"
    if [ "$status" -ne 0 ]; then
      echo "$document, '$heading', example $n ended with status $status: $command" >&2
      cat "$session/output.$n" >&2
      session_failed=1
      continue
    fi
    touch "$session/shown.$n"
    while IFS= read -r line; do
      line=${line%"${line##*[![:space:]]}"}
      case $line in
        '' | *\\\\* | *'/home/operator/'* | 'Run time '* | *'['*'#'*']'*) continue ;;
      esac
      grep -qxF -- "$line" "$session/output.$n" || {
        echo "$document, '$heading', example $n ($command) does not print: $line" >&2
        session_failed=1
      }
    done <"$session/shown.$n"
    if [ "$session_failed" -ne 0 ]; then cat "$session/output.$n" >&2; fi
  done
  if [ "$session_failed" -ne 0 ]; then failed=1; fi
}

if [ $# -eq 0 ] || [ $(($# % 2)) -ne 0 ]; then
  echo "usage: $0 ORVENDA EXAMPLES_DIR DOCUMENT HEADING [DOCUMENT HEADING...]" >&2
  exit 64
fi
failed=0 sessions=0
while [ $# -gt 0 ]; do
  sessions=$((sessions + 1))
  run_session "$work/$sessions" "$1" "$2"
  shift 2
done
exit "$failed"
