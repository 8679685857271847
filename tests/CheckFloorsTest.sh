#!/usr/bin/env bash
# Runs scripts/check-floors.sh on small trees of the floors' folders, one include in each, and
# compares what it says with what it should: an include up or across a floor refused, naming the
# file; one down or where the floor allows it passed.
set -euo pipefail
script="$(cd "$(dirname "$0")/.." && pwd)/scripts/check-floors.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# case: the including file, what it includes, and "ok" or "refused"
check() {
    local from=$1 included=$2 expected=$3
    rm -rf "$work/tree"
    mkdir -p "$work/tree/scripts" "$work/tree/src"
    cp "$script" "$work/tree/scripts/"
    for f in core/Clock.h workbook/Sheet.h store/Schema.h widgets/MsgBox.h print/PrintPage.h \
             forms/Form.h members/FrmHyzl.h app/MdiFkvhy.h; do
        mkdir -p "$work/tree/src/$(dirname "$f")"
        : >"$work/tree/src/$f"
    done
    printf '#include "%s"\n' "$included" >>"$work/tree/src/$from"
    local out status=0
    out=$("$work/tree/scripts/check-floors.sh" 2>&1) || status=$?
    if [ "$expected" = ok ] && { [ $status -ne 0 ] || [ -n "$out" ]; }; then
        echo "FAIL: $from including $included should pass; said: $out"
        failures=$((failures + 1))
    elif [ "$expected" = refused ] && { [ $status -eq 0 ] || ! grep -q "^$from: includes $included" <<<"$out"; }; then
        echo "FAIL: $from including $included should be refused; said: $out"
        failures=$((failures + 1))
    fi
}

check core/Clock.h widgets/MsgBox.h refused
check core/Clock.h store/Schema.h refused
check core/Clock.h workbook/Sheet.h refused
check workbook/Sheet.h core/Clock.h ok
check store/Schema.h core/Clock.h ok
check store/Schema.h workbook/Sheet.h ok
check store/Schema.h widgets/MsgBox.h refused
check store/Schema.h print/PrintPage.h refused
check widgets/MsgBox.h store/Schema.h refused
check print/PrintPage.h store/Schema.h refused
check widgets/MsgBox.h print/PrintPage.h refused
check print/PrintPage.h widgets/MsgBox.h ok
check widgets/MsgBox.h core/Clock.h ok
check forms/Form.h store/Schema.h ok
check forms/Form.h widgets/MsgBox.h ok
check forms/Form.h members/FrmHyzl.h refused
check members/FrmHyzl.h forms/Form.h ok
check app/MdiFkvhy.h members/FrmHyzl.h ok
exit $((failures > 0))
