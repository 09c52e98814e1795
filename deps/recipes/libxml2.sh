# libxml2 from its Debian source package, static, for its HTML parser: no Python, iconv, ICU, lzma, zlib,
# HTTP or FTP (documents come as UTF-8 or Latin-1 and are never fetched).
DEP_SOURCE=libxml2
dep_build() {
    cmake_build "$SRC" \
        -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ICU=OFF \
        -DLIBXML2_WITH_LZMA=OFF -DLIBXML2_WITH_ZLIB=OFF -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_FTP=OFF \
        -DLIBXML2_WITH_TESTS=OFF -DLIBXML2_WITH_PROGRAMS=OFF -DLIBXML2_WITH_MODULES=OFF \
        -DLIBXML2_WITH_LEGACY=OFF -DLIBXML2_WITH_DEBUG=OFF -DLIBXML2_WITH_THREADS=ON
}
