# How the project's files are compiled: warnings, precompiled headers, unity batches, the linker.
#
# Most of a library file's compile time went to Qt's and the standard library's headers, parsed
# again in every file. Each library therefore precompiles the few headers most of its files include
# (quellora_precompile), and its files are compiled a few at a time in one unit (a unity build).
# Neither changes what is built; QUELLORA_PCH=OFF and QUELLORA_UNITY=OFF build file by file, to
# check that a file names every header it needs. A folder's test files are one program compiled in
# unity batches too (tests/CMakeLists.txt). The test programs and the benchmarks precompile
# nothing: GCC loads a precompiled header of Qt's widgets and QtTest (200 MB) into every unit that
# uses it, which cost them more than parsing their headers did.

option(QUELLORA_WERROR "Make every compiler warning an error (the test command's normal stage)" OFF)
option(QUELLORA_PCH "Precompile the Qt and standard headers most files include" ON)
option(QUELLORA_UNITY "Compile each library's files in batches (unity build)" ON)

if(QUELLORA_WERROR)
    add_compile_options(-Werror)
endif()

# gold links a test program about four times faster than ld.bfd (1.0 s against 4.4 s for one of
# the windows' tests), and a clean build links over a hundred and fifty of them. It comes with
# binutils, as ld.bfd does.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=gold QUELLORA_LINKER_GOLD)
if(QUELLORA_LINKER_GOLD)
    add_link_options(-fuse-ld=gold)
endif()

# Eight files a unit, for the libraries (src/CMakeLists.txt) and the test programs (each test file's
# code in a namespace of its own). A benchmark is a program of one file.
set(QUELLORA_UNITY_BATCH 8)

# ccache serves a compile that uses a precompiled header only with these sloppinesses (its manual,
# "Precompiled headers"): the header's macros and its file times are in the .gch it hashes.
if(QUELLORA_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "(^|/)ccache$")
    set(_sloppiness "$ENV{CCACHE_SLOPPINESS}")
    foreach(_s pch_defines time_macros include_file_mtime include_file_ctime)
        if(NOT _sloppiness MATCHES "(^|,)${_s}(,|$)")
            string(APPEND _sloppiness ",${_s}")
        endif()
    endforeach()
    string(REGEX REPLACE "^," "" _sloppiness "${_sloppiness}")
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=${_sloppiness}
        ${CMAKE_CXX_COMPILER_LAUNCHER})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options(-fpch-preprocess)
    endif()
endif()

# The headers precompiled. Only those most files of a kind include: a larger header costs every
# file that loads it.
set(QUELLORA_PCH_CORE
    <algorithm> <array> <atomic> <functional> <memory> <optional> <utility> <vector>
    <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject> <QString> <QStringList>)
set(QUELLORA_PCH_GUI ${QUELLORA_PCH_CORE}
    <QApplication> <QComboBox> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QPushButton>
    <QWidget>)

# quellora_precompile(CORE|GUI target): precompiles the headers of that kind for a library. The
# first library of a kind compiles them; the others load its file (127 MB for the core, 161 MB with
# the widgets), which spares a compile and that much disk a library. They have the same options,
# and the macros their links add (QT_NETWORK_LIB, ...) are not read by these headers: GCC would
# refuse the file otherwise, and -Winvalid-pch says so (an error in the normal stage).
function(quellora_precompile kind target)
    if(NOT QUELLORA_PCH)
        return()
    endif()
    if(kind STREQUAL "CORE")
        set(_h ${QUELLORA_PCH_CORE})
    elseif(kind STREQUAL "GUI")
        set(_h ${QUELLORA_PCH_GUI})
    else()
        message(FATAL_ERROR "quellora_precompile: unknown kind ${kind}")
    endif()
    get_property(_owner GLOBAL PROPERTY QUELLORA_PCH_OWNER_${kind})
    if(_owner)
        target_precompile_headers(${target} REUSE_FROM ${_owner})
    else()
        target_precompile_headers(${target} PRIVATE ${_h})
        set_property(GLOBAL PROPERTY QUELLORA_PCH_OWNER_${kind} ${target})
    endif()
endfunction()

# quellora_unity_guard(target): a file with a using-directive at file scope is compiled on its own,
# outside the unity batches: there the directive would reach the files after it in its unit (two
# windows' namespaces both name a kLargeurDessin). Call it in the folder that adds the target.
function(quellora_unity_guard target)
    get_target_property(_src ${target} SOURCES)
    foreach(_f IN LISTS _src)
        if(_f MATCHES "\\.cpp$")
            if(NOT IS_ABSOLUTE "${_f}")
                set(_f ${CMAKE_CURRENT_SOURCE_DIR}/${_f})
            endif()
            file(STRINGS "${_f}" _using REGEX "^using namespace ")
            if(_using)
                set_source_files_properties(${_f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            endif()
        endif()
    endforeach()
endfunction()
