# Shared helpers for deps/recipes/*.sh. A recipe is sourced in a subshell with these set:
#   DEP_NAME      the recipe's name (file name without .sh)
#   DEP_VERSION   the version that forms the cache key (from dep_version)
#   PREFIX        the install folder in the cache (include/, lib/, bin/)
#   WORK          a scratch folder for sources and build trees, removed after success
#   SRC           the unpacked source tree (set by the fetch step)
#   JOBS          parallel jobs
# and defines:
#   DEP_SOURCE=pkg     a Debian source package: default dep_version and dep_fetch use it
#   dep_version()      prints the version (default: newest source version of DEP_SOURCE)
#   dep_fetch()        fetches and unpacks into $SRC (default: apt source of DEP_SOURCE)
#   dep_build()        builds and installs into $PREFIX
#   DEP_REQUIRES="a b" other recipes built first (their prefixes: dep_prefix NAME)

DEPS_TOP=${DEPS_TOP:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
DEPS_TOOLCHAIN=$DEPS_TOP/cmake/mingw-w64.cmake
MINGW=x86_64-w64-mingw32
DEPS_STAMP=.panekit-complete

note() { echo "deps: $*" >&2; }
die() { echo "deps: error: $*" >&2; exit 1; }

# Cache key of a recipe file: its contents and the keys of the recipes it requires.
recipe_hash() {
    local r=$1 q d
    d=$(dirname "$r")
    {
        cat "$r"
        for q in $(recipe_requires "$r"); do recipe_hash "${file[$q]:-$d/$q.sh}"; done
    } | sha256sum | cut -c1-10
}
recipe_requires() { sed -n 's/^DEP_REQUIRES=//p' "$1" | tr -d "\"'"; }

# The complete cache folder of a recipe with this hash, whatever its version (newest stamp wins).
find_prefix() {
    local name=$1 hash=$2 d best=
    for d in "$PANEKIT_CACHE/$name"-*-"$hash"; do
        [ -f "$d/$DEPS_STAMP" ] || continue
        if [ -z "$best" ] || [ "$d/$DEPS_STAMP" -nt "$best/$DEPS_STAMP" ]; then best=$d; fi
    done
    [ -n "$best" ] && printf '%s\n' "$best"
}

# Prefix of another recipe, for recipes that build on one (listed in DEP_REQUIRES).
dep_prefix() {
    local r=${file[$1]:-$DEPS_RECIPE_DIR/$1.sh} p
    [ -f "$r" ] || die "$DEP_NAME needs $1, which has no recipe"
    p=$(find_prefix "$1" "$(recipe_hash "$r")") || die "$DEP_NAME needs $1, which is not built"
    printf '%s\n' "$p"
}

# ---- Debian sources through a private apt state (the machine's own sources as deb-src) ----
DEPS_APT=$PANEKIT_CACHE/apt
apt_opts() {
    APT_OPTS=(-o "Dir::Etc::SourceList=/dev/null"
              -o "Dir::Etc::SourceParts=$DEPS_APT/sources.list.d"
              -o "Dir::State::Lists=$DEPS_APT/lists"
              -o "Dir::Cache=$DEPS_APT/cache"
              -o "APT::Sandbox::User=root"
              -o "Debug::NoLocking=true" -qq)
}

apt_make_sources() {
    local d=$DEPS_APT/sources.list.d f
    rm -rf "$d"
    mkdir -p "$d" "$DEPS_APT/lists/partial" "$DEPS_APT/cache/archives/partial"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        sed -E 's/^Types:.*$/Types: deb-src/' "$f" > "$d/$(basename "$f")"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$f" > "$d/$(basename "$f" .list)-src.list"
    done
}

# Updates the private lists once per run of build.sh (callers hold the apt lock).
apt_update_once() {
    apt_opts
    [ "$(cat "$DEPS_APT/updated" 2>/dev/null)" = "$DEPS_RUN" ] && return 0
    apt_make_sources
    apt-get "${APT_OPTS[@]}" update >"$DEPS_APT/update.log" 2>&1 \
        || die "apt-get update for the source lists failed (see $DEPS_APT/update.log)"
    echo "$DEPS_RUN" > "$DEPS_APT/updated"
}

apt_source_version() {
    local pkg=$1 v best=
    apt_update_once
    for v in $(apt-cache "${APT_OPTS[@]}" showsrc "$pkg" 2>/dev/null | sed -n 's/^Version: //p'); do
        if [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best"; then best=$v; fi
    done
    [ -n "$best" ] || die "no Debian source package $pkg"
    printf '%s\n' "$best"
}

# Newest version of pkg whose source the mirror really serves (an update listed but missing is passed over);
# the download stays in the cache for apt_source_fetch.
apt_fetchable_version() {
    local pkg=$1 v dl
    apt_update_once
    for v in $(apt-cache "${APT_OPTS[@]}" showsrc "$pkg" 2>/dev/null | sed -n 's/^Version: //p' | sort -u -r -V); do
        dl=$PANEKIT_CACHE/downloads/${pkg}_${v//:/_}
        if ! ls "$dl"/*.dsc >/dev/null 2>&1; then
            rm -rf "$dl.part" && mkdir -p "$dl.part"
            (cd "$dl.part" && apt-get "${APT_OPTS[@]}" source --download-only "$pkg=$v") >/dev/null 2>&1 || continue
            rm -rf "$dl" && mv "$dl.part" "$dl"
        fi
        printf '%s\n' "$v"
        return 0
    done
    die "no version of the Debian source package $pkg could be fetched"
}

# Downloads pkg=version into the cache's download folder (kept) and unpacks it into $SRC.
apt_source_fetch() {
    local pkg=$1 ver=$2 dl
    dl=$PANEKIT_CACHE/downloads/${pkg}_${ver//:/_}
    if ! ls "$dl"/*.dsc >/dev/null 2>&1; then
        apt_update_once
        rm -rf "$dl.part" && mkdir -p "$dl.part"
        (cd "$dl.part" && apt-get "${APT_OPTS[@]}" source --download-only "$pkg=$ver") \
            || die "apt-get source $pkg=$ver failed"
        rm -rf "$dl" && mv "$dl.part" "$dl"
    fi
    SRC=$WORK/src
    rm -rf "$SRC"
    dpkg-source -q -x "$(ls "$dl"/*.dsc | head -1)" "$SRC" >/dev/null || die "dpkg-source -x failed for $pkg"
}

dep_version() { [ -n "${DEP_SOURCE:-}" ] || die "$DEP_NAME: no dep_version"; apt_source_version "$DEP_SOURCE"; }
dep_fetch()   { [ -n "${DEP_SOURCE:-}" ] || die "$DEP_NAME: no dep_fetch";   apt_source_fetch "$DEP_SOURCE" "$DEP_VERSION"; }

# Version of an installed Debian package (for sources that come with the machine).
installed_version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || die "package $1 is not installed"; }

# ---- build helpers ----
launcher() { command -v ccache 2>/dev/null || true; }

# cmake_build SRCDIR [cmake -D options...]: configure with the mingw toolchain, build, install.
cmake_build() {
    local src=$1; shift
    local l; l=$(launcher)
    cmake -S "$src" -B "$WORK/build" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$DEPS_TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" \
        -DCMAKE_INSTALL_LIBDIR=lib \
        ${l:+-DCMAKE_C_COMPILER_LAUNCHER=$l -DCMAKE_CXX_COMPILER_LAUNCHER=$l} \
        -DBUILD_SHARED_LIBS=OFF \
        "$@"
    cmake --build "$WORK/build" -j "$JOBS"
    cmake --install "$WORK/build"
}

# Exports the mingw tools under the names makefiles use.
mingw_make_env() {
    local l; l=$(launcher)
    export CC="${l:+$l }$MINGW-gcc-posix" CXX="${l:+$l }$MINGW-g++-posix"
    export AR=$MINGW-ar RANLIB=$MINGW-ranlib WINDRES=$MINGW-windres STRIP=$MINGW-strip
}

# mingw_make DIR [make args...]: make -j in DIR with the mingw tools.
mingw_make() {
    local dir=$1; shift
    mingw_make_env
    make -C "$dir" -j "$JOBS" CC="$CC" CXX="$CXX" AR="$AR" RANLIB="$RANLIB" WINDRES="$WINDRES" "$@"
}

# Upstream part of a Debian version: 1:2.3+dfsg-4 -> 2.3
upstream_version() { local v=${1#*:}; v=${v%-*}; printf '%s\n' "${v%%[+~]*}"; }
