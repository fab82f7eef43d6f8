# Fails when PROGRAM names among its needed libraries (DT_NEEDED, mapped by the loader at every start) a
# library the app opens only when first needed: those would be mapped again at start, whatever the
# first screen uses. Run with -DPROGRAM=... -DOBJDUMP=... -P.
set(deferred
    libQt6Network libQt6Svg libqt6keychain libxml2 libopencore-amrnb libsqlite3 libstrophe
    libQt6Multimedia libQt6WebEngineCore libQt6WebEngineWidgets libavcodec libavformat)
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not read ${PROGRAM}: ${errors}")
endif()
string(REGEX MATCHALL "NEEDED +[^\n ]+" needed "${dump}")
if(NOT needed)
    message(FATAL_ERROR "${PROGRAM} names no needed library: not a dynamically linked program?")
endif()
set(found)
foreach(entry IN LISTS needed)
    string(REGEX REPLACE "NEEDED +" "" library "${entry}")
    foreach(name IN LISTS deferred)
        if(library MATCHES "^${name}[.-]")
            list(APPEND found ${library})
        endif()
    endforeach()
endforeach()
if(found)
    list(JOIN found ", " found)
    message(FATAL_ERROR "${PROGRAM} is linked to libraries it should open when first needed: ${found}")
endif()
message(STATUS "${PROGRAM} maps none of the libraries it opens later")
