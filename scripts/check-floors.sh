#!/usr/bin/env bash
# Checks that every #include under src/ runs down the floors of the source tree (see README.md,
# "Where things are"): a file includes from its own folder, a lower floor, or, between two folders
# of one floor, only where that floor allows it: the workbook formats on the core, the printed
# page on the widgets (store stands beside them and neither includes the other), and between two
# window folders of floor 4 only a header that the including folder's README names in backquotes.
# Prints each include that breaks this and exits 1; silent and 0 when all is well.
set -euo pipefail
cd "$(dirname "$0")/../src"

# The folder a path belongs to, as the floors count it.
unit() {
    case "$1" in
    core/*) echo core ;;
    workbook/*) echo workbook ;;
    store/*) echo store ;;
    widgets/*) echo widgets ;;
    print/*) echo print ;;
    forms/*) echo forms ;;
    documents/*) echo documents ;;
    system/* | members/* | goods/* | sales/* | maintenance/*) echo "${1%%/*}" ;;
    queries/*/*) echo "$(cut -d/ -f1-2 <<<"$1")" ;;
    app/*) echo app ;;
    main.cpp) echo main ;;
    *) echo unknown ;;
    esac
}

floor() {
    case "$1" in
    core | workbook) echo 1 ;;
    store | widgets | print) echo 2 ;;
    forms | documents) echo 3 ;;
    system | members | goods | sales | maintenance | queries/*) echo 4 ;;
    app) echo 5 ;;
    main) echo 6 ;;
    *) echo 0 ;;
    esac
}

status=0
while IFS= read -r file; do
    from=$(unit "$file")
    if [ "$from" = unknown ]; then
        echo "$file: in no folder of the floors"
        status=1
        continue
    fi
    while IFS= read -r included; do
        [ -f "$included" ] || continue  # a header of a library, not of the program
        to=$(unit "$included")
        [ "$to" = "$from" ] && continue
        fromFloor=$(floor "$from")
        toFloor=$(floor "$to")
        if [ "$toFloor" -gt "$fromFloor" ]; then
            echo "$file: includes $included from a higher floor ($to)"
            status=1
        elif [ "$toFloor" -eq "$fromFloor" ] && [ "$toFloor" -le 2 ] \
            && [ "$from:$to" != workbook:core ] && [ "$from:$to" != print:widgets ]; then
            echo "$file: includes $included from $to, beside it on floor $toFloor"
            status=1
        elif [ "$toFloor" -eq "$fromFloor" ] && [ "$toFloor" -eq 4 ] \
            && ! grep -qF "\`$included\`" "$from/README.md" 2>/dev/null; then
            echo "$file: includes $included, which $from/README.md does not name"
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)
exit $status
