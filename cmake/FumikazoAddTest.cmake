# SPDX-FileCopyrightText: 2026 the fumikazo developers
# SPDX-License-Identifier: MIT
#
# fumikazo_add_test(<name> SOURCES <file>... [LIBS <target>...] [DEFINITIONS <def>...]
#                   [ENVIRONMENT <VAR=value>...] [LAUNCHER <command>...] [TIMEOUT <seconds>]
#                   [COST <seconds>] [WIDGETS] [LABELS <label>...])
#
# One Qt Test executable <name> (a tst_<concern>, one test class) and the ctest test of the same
# name that runs it, through LAUNCHER when given (an X session, say). WIDGETS runs it on the
# offscreen platform. COST, about the seconds the test takes in the sanitizer build, lets
# `ctest -j` start the long tests first in a build folder that has not run them yet (after a run,
# ctest goes by the times it measured). Every test executable of the project is made here.
#
# Each test carries ctest labels that say what it needs, so that a machine without some of it can
# leave those tests out (`ctest -LE 'e2e|package'`):
#   unit     nothing but the build (the default of a test without WIDGETS or LAUNCHER)
#   window   the window's widgets on the offscreen platform (the default with WIDGETS)
#   e2e      a real X session: Xvfb, openbox, xdotool, the accessibility bus (with LAUNCHER)
#   package  cmake --install, cpack, lintian, reuse and the desktop validators
#   corpus   the novels of ../shared/corpus when they are beside the checkout (skipped without)
#   fuzz     the inputs kept for the fuzz targets, replayed (the fuzz build only)
function(fumikazo_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "WIDGETS" "TIMEOUT;COST"
                          "SOURCES;LIBS;DEFINITIONS;ENVIRONMENT;LAUNCHER;LABELS")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "fumikazo_add_test(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
    endif()
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${arg_LIBS})
    if(arg_DEFINITIONS)
        target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
    endif()
    add_test(NAME ${name} COMMAND ${arg_LAUNCHER} $<TARGET_FILE:${name}>)
    set(environment ${arg_ENVIRONMENT})
    if(arg_WIDGETS)
        list(APPEND environment QT_QPA_PLATFORM=offscreen)
    endif()
    if(environment)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
    endif()
    if(arg_TIMEOUT)
        set_tests_properties(${name} PROPERTIES TIMEOUT ${arg_TIMEOUT})
    endif()
    if(arg_COST)
        set_tests_properties(${name} PROPERTIES COST ${arg_COST})
    endif()
    if(arg_LAUNCHER)
        set(labels e2e)
    elseif(arg_WIDGETS)
        set(labels window)
    else()
        set(labels unit)
    endif()
    list(APPEND labels ${arg_LABELS})
    set_tests_properties(${name} PROPERTIES LABELS "${labels}")
endfunction()

