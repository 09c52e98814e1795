# Google Benchmark from its Debian source package, static.
DEP_SOURCE=benchmark
dep_build() {
    # Debian's patches take the version from the command line instead of git tags.
    cmake_build "$SRC" -DGIT_VERSION="$(upstream_version "$DEP_VERSION")" \
        -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
        -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_INSTALL=ON -DBENCHMARK_INSTALL_DOCS=OFF \
        -DBENCHMARK_ENABLE_LTO=OFF -DHAVE_STD_REGEX=1 -DHAVE_STEADY_CLOCK=1
}
