# TinyXML-2 from its Debian source package, static.
DEP_SOURCE=tinyxml2
dep_build() {
    cmake_build "$SRC" -Dtinyxml2_BUILD_TESTING=OFF -DBUILD_TESTING=OFF
}
