# Unity (jumbo) build of the large libraries and the test programs: their sources compile in batches, each
# batch one translation unit that includes several .cpp files of one folder, so the Qt and standard
# library code every file instantiates is compiled once a batch instead of once a file. The libraries glob
# their folders and the batches are made here, so a new file is batched without an edit elsewhere.
#
# A batch holds files of one folder only (the folder's files in name order, QINDRA_UNITY_BATCH_SIZE at
# a time), so a file shares its translation unit only with its neighbours: names at file scope
# (anonymous namespaces, static functions, file-level `using`, macros) must be unique within their
# folder, not only within their file. A file that cannot share sets the source property
# SKIP_UNITY_BUILD_INCLUSION; files with their own compile definitions, options or include folders are
# compiled alone. -DQINDRA_UNITY_BUILD=OFF compiles every file alone (quicker for a one-file edit).
option(QINDRA_UNITY_BUILD "Compile the large libraries' and the tests' sources in batches (unity build)" ON)
set(QINDRA_UNITY_BATCH_SIZE 12 CACHE STRING "Source files per unity batch")

# qindra_unity_build(<target>...)
# Compiles each <target>'s .cpp files in batches by folder when QINDRA_UNITY_BUILD is on. Call it in the
# folder that made the target, after the sources' own properties are set.
function(qindra_unity_build)
    if(NOT QINDRA_UNITY_BUILD)
        return()
    endif()
    foreach(target IN LISTS ARGN)
        get_target_property(sources ${target} SOURCES)
        set(folders)
        foreach(source IN LISTS sources)
            if(NOT source MATCHES "\\.cpp$")
                continue()
            endif()
            get_source_file_property(definitions "${source}" COMPILE_DEFINITIONS)
            get_source_file_property(options "${source}" COMPILE_OPTIONS)
            get_source_file_property(includes "${source}" INCLUDE_DIRECTORIES)
            if(definitions OR options OR includes)
                continue()
            endif()
            get_filename_component(folder "${source}" DIRECTORY)
            string(MAKE_C_IDENTIFIER "${folder}" id)
            if(NOT DEFINED count_${id})
                set(count_${id} 0)
            endif()
            math(EXPR batch "${count_${id}} / ${QINDRA_UNITY_BATCH_SIZE}")
            math(EXPR count_${id} "${count_${id}} + 1")
            file(RELATIVE_PATH group "${CMAKE_SOURCE_DIR}" "${folder}")
            string(MAKE_C_IDENTIFIER "${group}_${batch}" group)
            set_source_files_properties("${source}" PROPERTIES UNITY_GROUP "${group}")
        endforeach()
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
        # GCC warns of a class with a member of a file-local type when the class is not in the main
        # file, which in a batch every .cpp file is; the warning is meant for headers.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
    endforeach()
endfunction()
