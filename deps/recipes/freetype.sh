# FreeType from its Debian source package, static; compressed fonts through the machine's mingw zlib (so
# that FreeType carries no zlib copy of its own), no other optional helpers.
DEP_SOURCE=freetype
dep_build() {
    cmake_build "$SRC" -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR=/usr/$MINGW/include \
        -DZLIB_LIBRARY=/usr/$MINGW/lib/libz.a -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
