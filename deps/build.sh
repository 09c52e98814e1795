#!/usr/bin/env bash
# deps/build.sh OUTFILE [RECIPE.sh...]
# Builds every dependency recipe (default: deps/recipes/*.sh) into
# $PANEKIT_CACHE/<name>-<version>-<recipehash>/ unless a complete folder is there already, then writes
# OUTFILE, a CMake fragment with the prefixes. Prints nothing when nothing is missing.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: deps/build.sh OUTFILE [RECIPE.sh...]" >&2; exit 2; }
out=$1; shift
DEPS_TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$DEPS_TOP/tools/env.sh"
panekit_env
export PANEKIT_CACHE CCACHE_DIR DEPS_TOP
export DEPS_RECIPE_DIR=$DEPS_TOP/deps/recipes
export DEPS_RUN="$$-$(date +%s%N)"
JOBS=${JOBS:-$(nproc)}
export JOBS
source "$DEPS_TOP/deps/lib.sh"
mkdir -p "$PANEKIT_CACHE/logs"

if [ $# -gt 0 ]; then recipes=("$@"); else recipes=("$DEPS_RECIPE_DIR"/*.sh); fi

declare -A prefix=() hash=() file=()
names=()
for r in "${recipes[@]}"; do
    [ -f "$r" ] || continue
    n=$(basename "$r" .sh)
    names+=("$n"); file[$n]=$(cd "$(dirname "$r")" && pwd)/$(basename "$r")
done
for n in "${names[@]}"; do
    hash[$n]=$(recipe_hash "${file[$n]}")
    prefix[$n]=$(find_prefix "$n" "${hash[$n]}" || true)
done

# Version, fetch and build of one recipe, in a subshell, under that recipe's lock.
build_one() {
    local n=$1 r=${file[$1]} h=${hash[$1]} log=$PANEKIT_CACHE/logs/$1.log rc
    (
        exec 8>"$PANEKIT_CACHE/.lock-$n-$h"
        flock 8
        [ -n "$(find_prefix "$n" "$h")" ] && exit 0     # built by a concurrent run meanwhile
        DEP_NAME=$n
        source "$r"
        # Version look-up and download share one apt state: one at a time.
        exec 7>"$PANEKIT_CACHE/.lock-apt"
        flock 7
        DEP_VERSION=$(dep_version)
        PREFIX=$PANEKIT_CACHE/$n-${DEP_VERSION//:/_}-$h
        WORK=$PANEKIT_CACHE/work/$n-${DEP_VERSION//:/_}-$h
        note "building $n $DEP_VERSION"
        rm -rf "$PREFIX" "$WORK"
        mkdir -p "$PREFIX" "$WORK"
        local t0=$SECONDS
        # Each step in a subshell of its own so that set -e holds inside the recipe's functions.
        set +e
        ( set -e; cd "$WORK"; dep_fetch; echo "$SRC" > "$WORK/.src" ) >"$log" 2>&1
        rc=$?
        set -e
        [ $rc = 0 ] || { tail -n 30 "$log" >&2; die "fetching $n failed (log: $log)"; }
        flock -u 7
        SRC=$(cat "$WORK/.src")
        set +e
        ( set -e; cd "$WORK"; dep_build ) >>"$log" 2>&1
        rc=$?
        set -e
        [ $rc = 0 ] || { tail -n 40 "$log" >&2; die "building $n failed (log: $log)"; }
        echo "$DEP_VERSION" > "$PREFIX/$DEPS_STAMP"
        rm -rf "$WORK"
        note "built $n in $((SECONDS - t0)) s"
    )
}

# Missing recipes build concurrently; one whose DEP_REQUIRES are missing waits for them.
missing=()
for n in "${names[@]}"; do [ -n "${prefix[$n]}" ] || missing+=("$n"); done
failed=()
if [ ${#missing[@]} -gt 0 ]; then
    declare -A state=() pidname=()
    for n in "${missing[@]}"; do state[$n]=wait; done
    while :; do
        for n in "${missing[@]}"; do
            [ "${state[$n]}" = wait ] || continue
            reqs=$(recipe_requires "${file[$n]}")
            ready=1
            for q in $reqs; do
                case "${state[$q]:-done}" in
                    done) ;;
                    failed) state[$n]=failed; failed+=("$n"); ready=0; note "$n skipped: $q failed"; break ;;
                    *) ready=0 ;;
                esac
            done
            [ $ready = 1 ] && [ "${state[$n]}" = wait ] || continue
            build_one "$n" & pidname[$!]=$n; state[$n]=run
        done
        [ ${#pidname[@]} -gt 0 ] || break
        set +e
        wait -n -p done_pid "${!pidname[@]}"; rc=$?
        set -e
        n=${pidname[$done_pid]}; unset "pidname[$done_pid]"
        if [ $rc = 0 ]; then state[$n]=done; else state[$n]=failed; failed+=("$n"); fi
    done
    for n in "${missing[@]}"; do prefix[$n]=$(find_prefix "$n" "${hash[$n]}" || true); done
fi

# The record for CMake, rewritten only when it changes (so CMake does not re-run for nothing).
tmp=$(mktemp "$out.XXXXXX")
{
    echo "# Written by deps/build.sh: dependency prefixes in the cache."
    for n in "${names[@]}"; do
        [ -n "${prefix[$n]}" ] || continue
        v=$(echo "$n" | tr 'a-z-' 'A-Z_')
        echo "set(PANEKIT_DEP_${v}_PREFIX \"${prefix[$n]}\")"
        echo "set(PANEKIT_DEP_${v}_VERSION \"$(cat "${prefix[$n]}/$DEPS_STAMP")\")"
    done
} > "$tmp"
if cmp -s "$tmp" "$out"; then rm -f "$tmp"; else mv "$tmp" "$out"; fi

if [ ${#failed[@]} -gt 0 ]; then
    die "not built: ${failed[*]}"
fi
