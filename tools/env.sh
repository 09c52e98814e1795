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

# Makes the prefix once; concurrent callers wait on a lock for the first one.
panekit_ensure_prefix() {
    mkdir -p "$PANEKIT_CACHE"
    [ -f "$WINEPREFIX/.panekit-ready-2" ] && return 0
    (
        flock 9
        [ -f "$WINEPREFIX/.panekit-ready-2" ] && exit 0
        rm -rf "$WINEPREFIX"
        local own_x=
        if [ -z "${DISPLAY:-}" ]; then
            panekit_start_xvfb || exit 1
            own_x=$PANEKIT_XVFB_PID
        fi
        wineboot -i >/dev/null 2>&1
        # Wine draws the window frames itself, so captures show captions without a window manager.
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
        # Wine's own fonts (Tahoma for "MS Shell Dlg", Marlett for the caption buttons) are not found in
        # the data folder of Debian's build: give the prefix copies.
        cp -n /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null
        wineserver -w
        [ -n "$own_x" ] && kill "$own_x" 2>/dev/null
        touch "$WINEPREFIX/.panekit-ready-2"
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
