# Environment shared by ./run and tools/wine-run: caches outside the checkout, a fixed locale and
# time zone, one Wine prefix made once.
panekit_env() {
    export PANEKIT_CACHE=${PANEKIT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/panekit-deps}
    export WINEPREFIX=${PANEKIT_WINEPREFIX:-$PANEKIT_CACHE/wineprefix}
    export WINEARCH=win64
    export WINEDEBUG=${WINEDEBUG:--all}
    export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
    export LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8
    export TZ=UTC
    export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/panekit-ccache}
}

# Makes the prefix once; concurrent callers wait on a lock for the first one. A prefix records the build
# folder it serves (PANEKIT_PREFIX_OWNER), so that one whose folder has gone can be removed later.
panekit_ensure_prefix() {
    # Made anew when what a prefix is made with changes: the number in its stamp moves on.
    local ready="$WINEPREFIX/.panekit-ready-3"
    mkdir -p "$PANEKIT_CACHE"
    if [ -f "$ready" ]; then
        panekit_record_owner
        return 0
    fi
    (
        flock 9
        [ -f "$ready" ] && exit 0
        rm -rf "$WINEPREFIX"
        mkdir -p "$WINEPREFIX"
        panekit_record_owner
        local own_x=
        if [ -z "${DISPLAY:-}" ]; then
            panekit_start_xvfb || exit 1
            own_x=$PANEKIT_XVFB_PID
        fi
        wineboot -i >/dev/null 2>&1
        # Wine draws the window frames itself, so captures show captions without a window manager.
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
        # A program that crashes ends at once with its exception's code: Wine's debugger would wait for
        # ever on its crash dialog under Xvfb, and then end the program with code 0.
        wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ \
            /d 'cmd.exe /c exit' /f >/dev/null 2>&1
        # Wine's own fonts (Tahoma for "MS Shell Dlg", Marlett for the caption buttons) are not found in
        # the data folder of Debian's build: give the prefix copies.
        cp -n /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null
        panekit_link_fonts
        wineserver -w
        [ -n "$own_x" ] && kill "$own_x" 2>/dev/null
        touch "$ready"
    ) 9>"$WINEPREFIX.lock"
}

# Starts a private Xvfb on a display number that the server itself takes (-displayfd), so runs started
# side by side never race for one number; sets DISPLAY and PANEKIT_XVFB_PID.
panekit_start_xvfb() {
    local numfile n i
    numfile=$(mktemp "${TMPDIR:-/tmp}/panekit-xvfb.XXXXXX") || return 1
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
    PANEKIT_XVFB_PID=$!
    for i in $(seq 1 100); do
        n=$(tr -dc 0-9 <"$numfile")
        if [ -n "$n" ] && grep -q $'\n' "$numfile"; then
            rm -f "$numfile"
            export DISPLAY=":$n"
            return 0
        fi
        kill -0 "$PANEKIT_XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$numfile"
    kill "$PANEKIT_XVFB_PID" 2>/dev/null
    echo "wine-run: Xvfb did not start (is the xvfb package installed?)" >&2
    return 1
}

# Says why a run cannot go on when its own display has gone.
panekit_check_xvfb() {
    [ -z "${PANEKIT_XVFB_PID:-}" ] && return 0
    kill -0 "$PANEKIT_XVFB_PID" 2>/dev/null && return 0
    echo "run: the run's own Xvfb (display $DISPLAY) has ended; stopping" >&2
    return 1
}

panekit_record_owner() {
    [ -n "${PANEKIT_PREFIX_OWNER:-}" ] || return 0
    [ -f "$WINEPREFIX/.panekit-build-dir" ] && return 0
    printf '%s\n' "$PANEKIT_PREFIX_OWNER" >"$WINEPREFIX/.panekit-build-dir"
}

# Removes the cache's Wine prefixes whose recorded build folder no longer exists (a deleted clone of CI,
# a removed worktree). A prefix without a record, or whose folder exists, is kept; so is one that a run
# is making right now (its lock is held).
panekit_remove_stale_prefixes() {
    local prefix owner
    for prefix in "$PANEKIT_CACHE"/wine-*; do
        [ -d "$prefix" ] && [ -f "$prefix/.panekit-build-dir" ] || continue
        [ "$prefix" = "$WINEPREFIX" ] && continue
        owner=$(head -n 1 "$prefix/.panekit-build-dir")
        [ -n "$owner" ] && [ ! -e "$owner" ] || continue
        (
            flock -n 9 || exit 0
            [ -e "$owner" ] && exit 0
            rm -rf "$prefix"
            echo "run: removed the Wine prefix $prefix of the build folder $owner, which no longer exists"
        ) 9>"$prefix.lock"
        [ -d "$prefix" ] || rm -f "$prefix.lock"
    done
}

# The prefix has no Segoe UI, Arial or Microsoft Sans Serif, and no face with Japanese letters. The three
# faces are substituted by Liberation Sans (with the IPA gothic installed, Wine would otherwise take that
# Japanese face for every missing one), and the user-interface faces are font-linked to the IPA gothic, as
# Windows links its UI faces to its far-east fonts. Done once per prefix.
panekit_link_fonts() {
    [ -f "$WINEPREFIX/.panekit-fontlink-2" ] && return 0
    [ -f /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf ] || return 0
    local face ok=1 key='HKLM\Software\Microsoft\Windows NT\CurrentVersion'
    for face in "Segoe UI" Arial "Microsoft Sans Serif"; do
        wine reg add "$key\FontSubstitutes" /v "$face" /t REG_SZ /d "Liberation Sans" /f >/dev/null 2>&1 || ok=
    done
    for face in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "Liberation Sans" "DejaVu Sans"; do
        wine reg add "$key\FontLink\SystemLink" /v "$face" /t REG_MULTI_SZ /d 'ipagp.ttf,IPAPGothic' /f \
            >/dev/null 2>&1 || ok=
    done
    if [ -z "$ok" ]; then
        echo "run: could not link the Wine prefix's fonts to the Japanese face" >&2
        return 1
    fi
    touch "$WINEPREFIX/.panekit-fontlink-2"
}

# The prefix's own screen DPI (Wine reads it at each program's start): PANEKIT_WINE_DPI, else 96.
# The library's PANEKIT_DPI override is separate and changes only what the library itself scales.
panekit_set_wine_dpi() {
    local dpi=${PANEKIT_WINE_DPI:-96}
    case "$dpi" in ''|*[!0-9]*) echo "run: PANEKIT_WINE_DPI must be a number (96, 120, 144, 192)" >&2; return 1 ;; esac
    local current
    current=$(cat "$WINEPREFIX/.panekit-dpi" 2>/dev/null || echo 96)
    [ "$current" = "$dpi" ] && return 0
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 &&
        wine reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 || {
        echo "run: could not set the Wine prefix's DPI to $dpi" >&2
        return 1
    }
    echo "$dpi" >"$WINEPREFIX/.panekit-dpi"
}
