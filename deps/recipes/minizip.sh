# minizip (the zip reader in zlib's contrib folder) from zlib's Debian source package, static, over the
# mingw zlib of libz-mingw-w64-dev.
DEP_SOURCE=zlib
dep_version() { apt_fetchable_version "$DEP_SOURCE"; }
dep_build() {
    local m=$SRC/contrib/minizip f
    mingw_make_env
    mkdir -p "$WORK/obj" "$PREFIX/lib" "$PREFIX/include/minizip"
    for f in ioapi unzip iowin32; do
        $CC -O2 -c "$m/$f.c" -o "$WORK/obj/$f.o" -DUNICODE -D_UNICODE -DNOCRYPT
    done
    $AR rcs "$PREFIX/lib/libminizip.a" "$WORK/obj"/*.o
    cp "$m/ioapi.h" "$m/unzip.h" "$m/iowin32.h" "$PREFIX/include/minizip/"
}
