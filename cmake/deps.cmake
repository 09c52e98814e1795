# Imported targets for what deps/build.sh built into the cache; PANEKIT_DEPS_FILE names its record.
if(PANEKIT_DEPS_FILE AND EXISTS ${PANEKIT_DEPS_FILE})
    include(${PANEKIT_DEPS_FILE})
endif()

# Each target is defined only when its files are there, so a configure without deps still works.
set(PANEKIT_DEP_RUNTIME_FILES "")

# panekit_dep_static(target prefix-var library [LINK libs...] [DEFINES defs...])
function(panekit_dep_static target prefix lib)
    cmake_parse_arguments(D "" "" "LINK;DEFINES" ${ARGN})
    set(_a ${prefix}/lib/lib${lib}.a)
    if(NOT prefix OR NOT EXISTS ${_a} OR TARGET ${target})
        return()
    endif()
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES
        IMPORTED_LOCATION ${_a}
        INTERFACE_INCLUDE_DIRECTORIES ${prefix}/include
        INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${prefix}/include)
    if(D_LINK)
        set_property(TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES ${D_LINK})
    endif()
    if(D_DEFINES)
        set_property(TARGET ${target} PROPERTY INTERFACE_COMPILE_DEFINITIONS ${D_DEFINES})
    endif()
endfunction()

# GoogleTest / GoogleMock (static, posix threads).
set(_p "${PANEKIT_DEP_GOOGLETEST_PREFIX}")
panekit_dep_static(dep::gtest "${_p}" gtest LINK pthread)
panekit_dep_static(dep::gtest_main "${_p}" gtest_main LINK dep::gtest)
panekit_dep_static(dep::gmock "${_p}" gmock LINK dep::gtest)
panekit_dep_static(dep::gmock_main "${_p}" gmock_main LINK dep::gmock)

# Google Benchmark (static; needs shlwapi on Windows).
set(_p "${PANEKIT_DEP_BENCHMARK_PREFIX}")
panekit_dep_static(dep::benchmark "${_p}" benchmark LINK shlwapi pthread DEFINES BENCHMARK_STATIC_DEFINE)
panekit_dep_static(dep::benchmark_main "${_p}" benchmark_main LINK dep::benchmark)

# TinyXML-2 (static).
set(_p "${PANEKIT_DEP_TINYXML2_PREFIX}")
panekit_dep_static(dep::tinyxml2 "${_p}" tinyxml2)

# Scintilla and Lexilla: headers only at build time; Scintilla.dll and Lexilla.dll are loaded at run time.
set(_p "${PANEKIT_DEP_SCINTILLA_PREFIX}")
if(_p AND EXISTS ${_p}/include/Scintilla.h AND NOT TARGET dep::scintilla)
    add_library(dep::scintilla INTERFACE IMPORTED GLOBAL)
    set_target_properties(dep::scintilla PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES ${_p}/include
        INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${_p}/include)
    foreach(_dll Scintilla.dll Lexilla.dll)
        if(EXISTS ${_p}/bin/${_dll})
            list(APPEND PANEKIT_DEP_RUNTIME_FILES ${_p}/bin/${_dll})
        endif()
    endforeach()
endif()
unset(_p)

# PCRE2, 8- and 16-bit with the JIT (static).
set(_p "${PANEKIT_DEP_PCRE2_PREFIX}")
panekit_dep_static(dep::pcre2_8 "${_p}" pcre2-8 DEFINES PCRE2_STATIC)
panekit_dep_static(dep::pcre2 "${_p}" pcre2-16 LINK dep::pcre2_8 DEFINES PCRE2_STATIC)

# minizip over the mingw zlib (static).
find_library(PANEKIT_ZLIB_A NAMES libz.a)
set(_p "${PANEKIT_DEP_MINIZIP_PREFIX}")
panekit_dep_static(dep::minizip "${_p}" minizip LINK ${PANEKIT_ZLIB_A})
unset(_p)
