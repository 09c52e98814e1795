# GoogleTest and GoogleMock from the machine's googletest package, static libraries.
dep_version() { installed_version googletest; }
dep_fetch() { SRC=/usr/src/googletest; }
dep_build() {
    cmake_build "$SRC" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF
}
