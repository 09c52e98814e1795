# OpenJPEG (the JPXDecode filter: JPEG 2000 images in PDFs) from its Debian source package, static, no tools.
DEP_SOURCE=openjpeg2
dep_build() {
    cmake_build "$SRC" -DBUILD_CODEC=OFF -DBUILD_STATIC_LIBS=ON -DBUILD_TESTING=OFF -DBUILD_DOC=OFF \
        -DBUILD_JPIP=OFF -DBUILD_JAVA=OFF -DBUILD_PKGCONFIG_FILES=ON
}
