#!/usr/bin/env bash
# Fails when a file under src/ includes a header from a folder that stands
# above its own in src/folder-order.txt (the floor comes first there), or from
# a folder that list does not name.
#
#   bash scripts/check-folder-order.sh [SRC_DIR]
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}
cd "$src"
awk '
    FNR == NR {
        if ($0 !~ /^#/ && NF) rank[$1] = n++
        next
    }
    /^[ \t]*#[ \t]*include[ \t]*"/ {
        split(FILENAME, path, "/")
        from = path[1]
        match($0, /"[^"]*"/)
        header = substr($0, RSTART + 1, RLENGTH - 2)
        if (index(header, "/") == 0) next
        split(header, target, "/")
        to = target[1]
        if (!(from in rank)) { printf "%s: folder %s is not in folder-order.txt\n", FILENAME, from; bad++; nextfile }
        if (!(to in rank)) { printf "%s:%d: %s is not in a known folder\n", FILENAME, FNR, header; bad++; next }
        if (rank[to] > rank[from]) {
            printf "%s:%d: %s includes %s, which stands above it\n", FILENAME, FNR, from, header
            bad++
        }
    }
    END {
        if (bad) { printf "%d include(s) against the folder order\n", bad; exit 1 }
        printf "folder order kept by every include\n"
    }
' folder-order.txt $(find . -mindepth 2 -name '*.h' -o -mindepth 2 -name '*.cpp' | sed 's|^\./||' | sort)
