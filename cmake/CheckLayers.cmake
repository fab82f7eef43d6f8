# Fails when a file includes a layer above its own (cmake -P, run by the build before the libraries):
#   src/platform   nothing of the app: no core/, app/, widgets/ or screen folder
#   platform base  (every platform folder but ui/) no Qt Widgets header and no platform/ui/
#   src/core       no Qt Widgets header, no QGuiApplication or QWindow, no platform/ui/, app/,
#                  widgets/ or screen folder
#   src/widgets    no app/ and no screen folder
#   screen folders no app/ (screens open one another through widgets/QVScreenRegistry.h, which the
#                  app fills, and reach the sign-in and the tabs through widgets/QVAppNavigation.h,
#                  which the app installs)
#   all of these   no Qt WebEngine header, except the web engine plugin (platform/ui/webengine/), and no
#                  Qt Multimedia header, except the multimedia plugin (platform/media/multimedia/), and
#                  no libavcodec or libavutil header, except the AAC codec plugin (platform/media/aac/)
#                  and the movie plugin (platform/media/movie/) (and libavutil's in the multimedia
#                  plugin, for FFmpeg's log), and no libavformat header, except the movie plugin
# A screen folder is any folder of src/ besides platform, core, widgets and app.
# Inputs: SOURCE_DIR (src/), WIDGETS_HEADER_DIR (Qt's QtWidgets include folder), STAMP (touched on
# success).

file(GLOB children LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
set(screen_dirs)
foreach(child IN LISTS children)
    if(IS_DIRECTORY "${SOURCE_DIR}/${child}" AND NOT child MATCHES "^(platform|core|widgets|app)$")
        list(APPEND screen_dirs "${child}")
    endif()
endforeach()
list(JOIN screen_dirs "|" screens)
if(screens STREQUAL "")
    set(screens "no-screen-folder")
endif()

# True in `out` when <header> is one of Qt Widgets' headers.
function(is_widgets_header header out)
    string(REGEX REPLACE "^QtWidgets/" "" name "${header}")
    if(header STREQUAL "QtWidgets" OR (NOT name STREQUAL "" AND EXISTS "${WIDGETS_HEADER_DIR}/${name}"
                                       AND NOT IS_DIRECTORY "${WIDGETS_HEADER_DIR}/${name}"))
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

set(faults)
set(checked_dirs platform core widgets ${screen_dirs})
list(TRANSFORM checked_dirs PREPEND "${SOURCE_DIR}/")
list(TRANSFORM checked_dirs APPEND "/*")
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" ${checked_dirs})
foreach(file IN LISTS files)
    if(NOT file MATCHES "\\.(h|cpp)$")
        continue()
    endif()
    set(forbidden "^(app|${screens})/")
    set(no_widgets FALSE)
    if(file MATCHES "^(${screens})/")
        set(forbidden "^app/")
    elseif(file MATCHES "^platform/")
        set(forbidden "^(core|app|widgets|${screens})/")
        if(NOT file MATCHES "^platform/ui/")
            set(forbidden "^(core|app|widgets|platform/ui|${screens})/")
            set(no_widgets TRUE)
        endif()
    elseif(file MATCHES "^core/")
        set(forbidden "^(app|widgets|platform/ui|${screens})/|^(QGuiApplication|QWindow|QtGui/QGuiApplication|QtGui/QWindow)$")
        set(no_widgets TRUE)
    endif()
    if(NOT file MATCHES "^platform/ui/webengine/")
        set(forbidden "${forbidden}|^(QtWebEngine|QWebEngine)")
    endif()
    if(NOT file MATCHES "^platform/media/multimedia/")
        set(forbidden "${forbidden}|^(QtMultimedia|QMedia|QAudio(Source|Sink|Device|Format|Output|Input)|QCamera|QVideo)")
    endif()
    if(NOT file MATCHES "^platform/media/(aac|movie)/")
        set(forbidden "${forbidden}|^libavcodec/")
    endif()
    if(NOT file MATCHES "^platform/media/(aac|movie|multimedia)/")
        set(forbidden "${forbidden}|^libavutil/")
    endif()
    if(NOT file MATCHES "^platform/media/movie/")
        set(forbidden "${forbidden}|^libavformat/")
    endif()
    file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" header "${line}")
        if(header MATCHES "${forbidden}")
            list(APPEND faults "src/${file}: includes ${header}")
        elseif(no_widgets)
            is_widgets_header("${header}" widgets_header)
            if(widgets_header)
                list(APPEND faults "src/${file}: includes the Qt Widgets header ${header}")
            endif()
        endif()
    endforeach()
endforeach()

if(faults)
    list(JOIN faults "\n  " listing)
    message(FATAL_ERROR "Includes across the layers (see cmake/CheckLayers.cmake):\n  ${listing}")
endif()
file(TOUCH "${STAMP}")
