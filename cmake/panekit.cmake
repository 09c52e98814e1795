# Shared build rules: one output folder laid out as an installed product.
set(PANEKIT_OUT ${CMAKE_BINARY_DIR}/out)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PANEKIT_OUT})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PANEKIT_OUT})
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(CMAKE_IMPORT_LIBRARY_PREFIX "")

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

add_compile_definitions(UNICODE _UNICODE WIN32 _WINDOWS NOMINMAX
    _WIN32_WINNT=0x0A00 WINVER=0x0A00 _WIN32_IE=0x0A00 NTDDI_VERSION=0x0A000000)
add_compile_options(
    $<$<COMPILE_LANGUAGE:C,CXX>:-Wall>
    $<$<COMPILE_LANGUAGE:C,CXX>:-Wno-unknown-pragmas>
    $<$<COMPILE_LANGUAGE:CXX>:-Wno-invalid-offsetof>)
# The tree's own code builds free of warnings; the dependencies are built apart, with their own flags.
option(PANEKIT_WERROR "Treat warnings in the project's own code as errors" ON)
if(PANEKIT_WERROR)
    add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-Werror>)
endif()
# Exceptions, dynamic_cast and std::wstring cross module boundaries: one shared C++ runtime.
add_link_options(-shared-libgcc)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001")

if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1")
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g1")

# Stops the configure with a clear message when a target that `user` needs is not defined.
#   panekit_require(Panekit mfc Settler dep::tinyxml2)
function(panekit_require user)
    foreach(needed IN LISTS ARGN)
        if(NOT TARGET ${needed})
            if(needed MATCHES "^dep::")
                set(_hint "a dependency that deps/build.sh builds; run ./run setup and check its output")
            else()
                set(_hint "a module of this tree; check that its folder is listed and builds")
            endif()
            message(FATAL_ERROR "${user} needs ${needed}, which is not defined: ${_hint}")
        endif()
    endforeach()
endfunction()

# Links the library of each module that stands in PANEKIT_LANDING_MODULES, by its target name, once the
# module's folder is in the tree; a folder that is there but defines no such target stops the configure.
#   panekit_link_modules(Panekit PUBLIC platform/concrt=concrt siblings/seekwell=Seekwell)
function(panekit_link_modules target scope)
    foreach(entry IN LISTS ARGN)
        string(REPLACE "=" ";" _pair ${entry})
        list(GET _pair 0 _folder)
        list(GET _pair 1 _module)
        if(EXISTS ${CMAKE_SOURCE_DIR}/${_folder}/CMakeLists.txt)
            panekit_require(${target} ${_module})
            target_link_libraries(${target} ${scope} ${_module})
        endif()
    endforeach()
endfunction()

# A DLL of ours: every symbol exported, so classes, vtables and static data reach the other modules.
function(panekit_add_dll target)
    add_library(${target} SHARED ${ARGN})
    target_link_options(${target} PRIVATE -Wl,--export-all-symbols -Wl,--enable-auto-import)
endfunction()

function(panekit_add_exe target)
    add_executable(${target} ${ARGN})
    target_link_options(${target} PRIVATE -Wl,--enable-auto-import)
endfunction()

# A GoogleTest program run under Wine by CTest.
#   panekit_add_test(NAME SOURCES a.cpp b.cpp LIBS x y [TIMEOUT s] [LOCK display] [GUI])
function(panekit_add_test name)
    cmake_parse_arguments(T "GUI" "TIMEOUT" "SOURCES;LIBS;LOCK" ${ARGN})
    panekit_require(${name} dep::gtest dep::gmock test_support)
    panekit_add_exe(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE test_support dep::gmock dep::gtest ${T_LIBS})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
    if(T_LOCK)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_LOCK}")
    endif()
endfunction()

# A Google Benchmark program; `./run bench` runs every one.
function(panekit_add_bench name)
    panekit_require(${name} dep::benchmark)
    panekit_add_exe(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE dep::benchmark)
    set_property(GLOBAL APPEND PROPERTY PANEKIT_BENCHES ${name})
endfunction()

# The C++ runtime DLLs and the dependency DLLs beside our binaries.
function(panekit_install_runtime)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
        OUTPUT_VARIABLE _stdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_seh-1.dll
        OUTPUT_VARIABLE _gcc OUTPUT_STRIP_TRAILING_WHITESPACE)
    find_file(_pthread libwinpthread-1.dll
        PATHS /usr/x86_64-w64-mingw32/lib /usr/x86_64-w64-mingw32/bin NO_DEFAULT_PATH)
    set(_files ${_stdcxx} ${_gcc} ${_pthread} ${PANEKIT_DEP_RUNTIME_FILES})
    file(MAKE_DIRECTORY ${PANEKIT_OUT})
    foreach(f IN LISTS _files)
        if(EXISTS "${f}")
            file(COPY "${f}" DESTINATION ${PANEKIT_OUT})
        endif()
    endforeach()
endfunction()

# Boost is header-only for us: its headers from the machine, without the rest of /usr/include.
set(PANEKIT_BOOST_INCLUDE ${CMAKE_BINARY_DIR}/boost-include)
file(MAKE_DIRECTORY ${PANEKIT_BOOST_INCLUDE})
if(EXISTS /usr/include/boost AND NOT EXISTS ${PANEKIT_BOOST_INCLUDE}/boost)
    file(CREATE_LINK /usr/include/boost ${PANEKIT_BOOST_INCLUDE}/boost SYMBOLIC)
endif()
add_library(dep_boost INTERFACE)
target_include_directories(dep_boost SYSTEM INTERFACE ${PANEKIT_BOOST_INCLUDE})
add_library(dep::boost ALIAS dep_boost)
