#!/usr/bin/env bash
# Checks that every link of the given Markdown documents leads somewhere: a relative link names
# a file or folder of the tree, and an anchor (#...) a heading of the document it points into.
# Links to other sites are not followed.
#   document_links.sh DOCUMENT.md...
set -euo pipefail

# The anchors of a document's headings, as GitHub makes them: lower case, spaces to hyphens,
# punctuation dropped; read once for each document.
declare -A anchors_of
read_anchors() {
  [ -n "${anchors_of[$1]+read}" ] ||
    anchors_of[$1]=$(grep -E '^#{1,6} ' "$1" | sed -E 's/^#+ +//' | tr '[:upper:]' '[:lower:]' |
      sed -E 's/[^[:alnum:] _-]//g; s/ /-/g')
}

failed=0
for document in "$@"; do
  while IFS= read -r link; do
    target=${link%%#*} anchor=
    case $link in *'#'*) anchor=${link#*#} ;; esac
    case $target in *://* | mailto:*) continue ;; esac
    file=$document
    [ -z "$target" ] || file=$(dirname "$document")/$target
    if [ ! -e "$file" ]; then
      echo "$document: the link ($link) names no file: $file" >&2
      failed=1
    elif [ -n "$anchor" ]; then
      read_anchors "$file"
      grep -qxF -- "$anchor" <<<"${anchors_of[$file]}" || {
        echo "$document: the link ($link) names no heading of $file" >&2
        failed=1
      }
    fi
  done < <(grep -oE '\]\([^) ]+\)' "$document" | sed -E 's/^\]\(//; s/\)$//')
done
exit "$failed"
