# libjpeg (the DCT decoder of PDF images) from the libjpeg-turbo Debian source package, static, plain C.
DEP_SOURCE=libjpeg-turbo
dep_build() {
    cmake_build "$SRC" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
        -DWITH_JPEG8=ON -DCMAKE_POSITION_INDEPENDENT_CODE=OFF \
        -DCMAKE_INSTALL_LIBDIR="$PREFIX/lib" -DCMAKE_INSTALL_INCLUDEDIR="$PREFIX/include"
    # Only the library and its headers are needed.
    rm -rf "$PREFIX/bin" "$PREFIX/share"
}
