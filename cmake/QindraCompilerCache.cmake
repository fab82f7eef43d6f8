# Compiler cache and precompiled headers.
#
# ccache hashes a precompiled header only with the sloppiness below; CMake includes the header with
# -include, and -fpch-preprocess keeps the header's name in the preprocessed text ccache hashes.
# Paths under the source tree (the build folder among them) are hashed relative to it, and the working
# folder not at all, so a second clone of the tree on the same machine builds from the first one's cache.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;CCACHE_BASEDIR=${CMAKE_SOURCE_DIR};CCACHE_NOHASHDIR=1;${CCACHE_PROGRAM}")
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
    endif()
endif()

# __FILE__ (which the forced asserts expand) names files relative to the tree, so an object does not hold
# the clone's folder and a second clone's compile is a cache hit; the unity batches include their files by
# absolute path, which would otherwise reach the preprocessed text.
add_compile_options(-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)

option(QINDRA_USE_PCH "Build the large targets with precompiled headers" ON)

# Standard and Qt headers most of the code includes, by the lowest library that may use them.
set(QINDRA_PCH_CORE
    <algorithm> <cmath> <functional> <memory> <optional> <utility> <vector>
    <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList>
    <QLoggingCategory> <QObject> <QPointer> <QRegularExpression> <QString> <QStringList> <QTimer>
    <QUrl> <QVariant> <QVariantList> <QVariantMap>)
set(QINDRA_PCH_GUI ${QINDRA_PCH_CORE} <QColor> <QImage> <QPainter> <QPainterPath> <QMouseEvent>)
# The app's widget-free core: the GUI list, built apart because the platform's own header carries the
# keychain's module definitions.
set(QINDRA_PCH_APP_BASE ${QINDRA_PCH_GUI})
set(QINDRA_PCH_WIDGETS ${QINDRA_PCH_GUI} <QApplication> <QWidget> <QVariantAnimation>)
set(QINDRA_PCH_TESTS_BASE ${QINDRA_PCH_GUI} <ostream> <gtest/gtest.h> <gmock/gmock.h>)
set(QINDRA_PCH_TESTS ${QINDRA_PCH_WIDGETS} <ostream> <gtest/gtest.h> <gmock/gmock.h> <QTest>)

# qindra_precompile(<target> <kind>)
# Gives <target> the precompiled header of <kind> (CORE, GUI, APP_BASE, WIDGETS, TESTS_BASE, TESTS: the header
# lists above). The first target of a kind builds the header, later ones reuse it, so targets of one
# kind must have the same compile flags and Qt module definitions (the compiler silently ignores a
# header built with other definitions, so a mismatch costs speed, not correctness).
function(qindra_precompile target kind)
    if(NOT QINDRA_USE_PCH)
        return()
    endif()
    get_property(owner GLOBAL PROPERTY QINDRA_PCH_OWNER_${kind})
    if(owner)
        target_precompile_headers(${target} REUSE_FROM ${owner})
    else()
        target_precompile_headers(${target} PRIVATE ${QINDRA_PCH_${kind}})
        set_property(GLOBAL PROPERTY QINDRA_PCH_OWNER_${kind} ${target})
    endif()
endfunction()
