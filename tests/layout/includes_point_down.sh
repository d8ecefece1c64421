#!/usr/bin/env bash
# The folders of program/ stand on floors: each includes only folders below it, so none
# includes a folder that includes it back, directly or through others. On a loop, prints the
# folders in it and the includes that tie them, and fails.
#
#   includes_point_down.sh PROGRAM_DIR
set -euo pipefail

program=${1:?usage: includes_point_down.sh PROGRAM_DIR}
cd "$program"

# "FOLDER INCLUDED_FOLDER", once per pair, for every include of another folder's file.
folder_arrows() {
    grep -rHo --include='*.h' --include='*.cpp' '^#include "program/[^/"]*/' -- */ |
        sed -E 's#^([^/]+)/[^:]*:\#include "program/([^/]+)/$#\1 \2#' |
        awk '$1 != $2' | sort -u
}

arrows=$(folder_arrows)
if loop=$(tsort <<<"$arrows" 2>&1 >/dev/null) && [[ -z $loop ]]; then
    echo "ok: every include of program/ points down ($(wc -l <<<"$arrows") arrows between folders)"
    exit 0
fi

mapfile -t in_loop < <(sed -nE 's/^tsort: ([^ :]+)$/\1/p' <<<"$loop" | sort -u)
echo "program/ folders that include one another: ${in_loop[*]}" >&2
for from in "${in_loop[@]}"; do
    for to in "${in_loop[@]}"; do
        [[ $from == "$to" ]] && continue
        grep -rn --include='*.h' --include='*.cpp' "^#include \"program/$to/" -- "$from/" >&2 ||
            true
    done
done
exit 1
