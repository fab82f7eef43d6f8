# Test executables run as a few processes each instead of one process per test: every process builds
# a QApplication, and with one per test the start-up outweighs the tests. A large executable is split
# into GoogleTest shards (GTEST_TOTAL_SHARDS / GTEST_SHARD_INDEX), each one CTest test, so that
# `ctest -j N` spreads the run over the cores; COST starts the largest shards first. A failing shard
# prints GoogleTest's output with --output-on-failure; GTEST_BRIEF keeps that output to the failed
# tests and what the process wrote on its own, so a short excerpt of a CI log still shows the fault.
# Each shard writes GoogleTest's XML report into test-results/ of the build folder: scripts/test reads
# from it which cases failed, to run again only those that wait on a process outside the test.

# About this many lines of test source per shard; a shard takes a few seconds.
set(QINDRA_TEST_LINES_PER_SHARD 1200 CACHE STRING "Lines of test source per CTest shard")

# qindra_add_tests(<target> [SHARDS <n>] [TIMEOUT <seconds>] [PCH <kind>] [LABELS <labels>])
# Registers the GoogleTest executable <target> with CTest, as <n> shards (by default from the size of
# its sources), and gives it the precompiled header of <kind> (TESTS by default; TESTS_BASE for tests
# without widgets), and the CTest LABELS to each shard.
function(qindra_add_tests target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "SHARDS;TIMEOUT;PCH" "LABELS")
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 600)
    endif()
    if(NOT arg_PCH)
        set(arg_PCH TESTS)
    endif()
    qindra_precompile(${target} ${arg_PCH})

    get_target_property(sources ${target} SOURCES)
    set(lines 0)
    foreach(source IN LISTS sources)
        if(source MATCHES "\\.cpp$")
            file(STRINGS "${source}" content)
            list(LENGTH content count)
            math(EXPR lines "${lines} + ${count}")
        endif()
    endforeach()
    set(shards ${arg_SHARDS})
    if(NOT shards)
        math(EXPR shards "(${lines} + ${QINDRA_TEST_LINES_PER_SHARD} - 1) / ${QINDRA_TEST_LINES_PER_SHARD}")
        if(shards LESS 1)
            set(shards 1)
        endif()
    endif()
    math(EXPR cost_per_shard "${lines} / ${shards}")

    set(reports "${CMAKE_BINARY_DIR}/test-results")
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
        if(shards EQUAL 1)
            set(name ${target})
        else()
            math(EXPR number "${index} + 1")
            set(name "${target}:${number}/${shards}")
        endif()
        add_test(NAME ${name} COMMAND ${target})
        set_tests_properties(${name} PROPERTIES
            ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};GTEST_BRIEF=1;GTEST_OUTPUT=xml:${reports}/${target}-${index}.xml"
            COST ${cost_per_shard}
            TIMEOUT ${arg_TIMEOUT})
        if(arg_LABELS)
            set_tests_properties(${name} PROPERTIES LABELS "${arg_LABELS}")
        endif()
    endforeach()
endfunction()
