# Poppler's core library (PDF parsing, the Splash renderer, text extraction) from its Debian source package,
# static, with its internal headers. No frontends, utilities or network, signature and colour-management code.
DEP_SOURCE=poppler
DEP_REQUIRES="freetype libjpeg-turbo openjpeg2"
dep_build() {
    local ft jpeg jpx boost=$WORK/boost-include
    ft=$(dep_prefix freetype)
    jpeg=$(dep_prefix libjpeg-turbo)
    jpx=$(dep_prefix openjpeg2)
    # libstdc++ gives its mutexes no destructor where the threads library has a static initializer, and
    # winpthreads allocates a mutex's state on its first lock: every Dict, Array and Page locked once would
    # leave that block behind. These make the mutexes initialised and destroyed (dep::poppler's users too).
    local mutexes="-D_GTHREAD_USE_MUTEX_INIT_FUNC -D_GTHREAD_USE_RECURSIVE_MUTEX_INIT_FUNC"
    # Boost's headers are portable: Splash takes its small containers from them.
    mkdir -p "$boost" && ln -sfn /usr/include/boost "$boost/boost"
    cmake_build "$SRC" \
        -DCMAKE_PREFIX_PATH="$ft;$jpeg;$jpx" \
        -DFREETYPE_INCLUDE_DIRS="$ft/include/freetype2" -DFREETYPE_LIBRARY="$ft/lib/libfreetype.a" \
        -DJPEG_INCLUDE_DIR="$jpeg/include" -DJPEG_LIBRARY="$jpeg/lib/libjpeg.a" \
        -DOpenJPEG_DIR="$(dirname "$(ls "$jpx"/lib/openjpeg-*/OpenJPEGConfig.cmake)")" -DCMAKE_CXX_FLAGS="-DOPJ_STATIC $mutexes" \
        -DZLIB_INCLUDE_DIR=/usr/$MINGW/include -DZLIB_LIBRARY=/usr/$MINGW/lib/libz.a \
        -DBoost_INCLUDE_DIR="$boost" -DENABLE_BOOST=ON \
        -DENABLE_UNSTABLE_API_ABI_HEADERS=ON -DENABLE_UTILS=OFF -DENABLE_CPP=OFF -DENABLE_GLIB=OFF \
        -DENABLE_GOBJECT_INTROSPECTION=OFF -DENABLE_QT5=OFF -DENABLE_QT6=OFF \
        -DBUILD_GTK_TESTS=OFF -DBUILD_QT5_TESTS=OFF -DBUILD_QT6_TESTS=OFF -DBUILD_CPP_TESTS=OFF \
        -DBUILD_MANUAL_TESTS=OFF -DENABLE_LIBCURL=OFF -DENABLE_CMS=none -DENABLE_LIBOPENJPEG=openjpeg2 \
        -DENABLE_DCTDECODER=libjpeg -DENABLE_ZLIB=ON -DENABLE_ZLIB_UNCOMPRESS=OFF \
        -DRUN_GPERF_IF_PRESENT=OFF -DENABLE_RELOCATABLE=OFF -DFONT_CONFIGURATION=win32 \
        -DCMAKE_DISABLE_FIND_PACKAGE_NSS3=ON -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON \
        -DCMAKE_DISABLE_FIND_PACKAGE_TIFF=ON -DCMAKE_DISABLE_FIND_PACKAGE_Cairo=ON \
        -DCMAKE_DISABLE_FIND_PACKAGE_ECM=ON -DTESTDATADIR="$SRC"
}
