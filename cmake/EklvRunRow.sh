#!/bin/bash
# One CTest entry of eklv_test's EACH_ROW (cmake/EklvTestRows.cmake).
#   EklvRunRow.sh EXECUTABLE FUNCTION[:TAG] NAMES
# runs the executable for that row and passes only if Qt Test reports every row NAMES holds (one a line,
# as Qt Test calls them: "Class::function(tag)") as passed or skipped. Qt 5.15 exits 0 for a row name
# it does not know, having run nothing: its exit status alone would pass a row that never ran.
#   EklvRunRow.sh --refuse WHY
# fails, saying why: a row Qt Test cannot run alone by its name.
if [ "$1" = --refuse ]; then
    echo "not run: $2" >&2
    exit 1
fi
exe=$1
row=$2
names=$3
log=$(mktemp) || exit 1
trap 'rm -f "$log"' EXIT
# The report goes to the output as usual and, the same, to the file read below.
"$exe" "$row" -o "$log,txt" -o -,txt
status=$?
if [ "$status" -ne 0 ]; then
    exit "$status"
fi
missing=0
while IFS= read -r name; do
    [ -n "$name" ] || continue
    if ! ROW="$name" awk '
        BEGIN { pass = "PASS   : " ENVIRON["ROW"]; skip = "SKIP   : " ENVIRON["ROW"] }
        $0 == pass || $0 == skip || index($0, skip " ") == 1 { found = 1 }
        END { exit !found }' "$log"; then
        echo "FAIL: Qt Test exited 0 but did not run $name (asked for \"$row\")" >&2
        missing=1
    fi
done <<<"$names"
exit "$missing"
