#!/usr/bin/env bash
# ./run bench's step for SearchBench: makes the fixed tree, times GNU grep over it natively, then lets the
# Windows program search the same tree and print both with their ratios.
#   bench/SearchBench.sh PATH-TO-SearchBench.exe BUILD_DIR
set -euo pipefail
exe=$1 build=$2
tree=$build/bench-tree
names=$build/bench-names-tree
mkdir -p "$tree" "$names"
wine "$exe" --make-tree "$(winepath -w "$tree")"
wine "$exe" --make-names-tree "$(winepath -w "$names")"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Best of three warm runs (after one to warm the cache). Output goes to a file: grep stops at the first
# match when it sees its output is /dev/null.
best_of() {
    local best= t0 t1 s
    "$@" > "$out/grep.out" || true
    for _ in 1 2 3; do
        t0=$(date +%s.%N)
        "$@" > "$out/grep.out" || true
        t1=$(date +%s.%N)
        s=$(echo "$t1 - $t0" | bc -l)
        if [ -z "$best" ] || [ "$(echo "$s < $best" | bc -l)" = 1 ]; then best=$s; fi
    done
    echo "$best"
}
lit=$(best_of grep -rF --include='*.txt' quixotic "$tree")
lit_files=$(grep -rlF --include='*.txt' quixotic "$tree" | wc -l)
re=$(best_of grep -rE --include='*.txt' 'quix[a-z]*c|zeph[0-9]{3}' "$tree")
re_files=$(grep -rlE --include='*.txt' 'quix[a-z]*c|zeph[0-9]{3}' "$tree" | wc -l)
printf 'literal %s %s\nregex %s %s\n' "$lit" "$lit_files" "$re" "$re_files" > "$out/grep.txt"
echo "grep: $(grep --version | head -1), LC_ALL=${LC_ALL:-unset}"
wine "$exe" --tree "$(winepath -w "$tree")" --names-tree "$(winepath -w "$names")" --grep "$(winepath -w "$out/grep.txt")"
