# What every test program runs with: headless, and with the console program of this build.
set(QUORLIN_TEST_ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false;QUORLIN_CONSOLE=$<TARGET_FILE:quorlin-console>")

# quorlin_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One QtTest program, run headless by ctest.
function(quorlin_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${QUORLIN_TEST_ENVIRONMENT}"
        TIMEOUT 300)
endfunction()

# quorlin_add_unprivileged_test(<test> <functions...>)
# Runs the named functions of a QtTest program again as the user nobody when the suite runs
# as root, which would pass the permission checks they test; skipped for any other user.
function(quorlin_add_unprivileged_test test)
    add_test(NAME ${test}_unprivileged
        COMMAND bash ${PROJECT_SOURCE_DIR}/tests/support/as_unprivileged.sh $<TARGET_FILE:${test}> ${ARGN})
    set_tests_properties(${test}_unprivileged PROPERTIES
        ENVIRONMENT "${QUORLIN_TEST_ENVIRONMENT}"
        SKIP_RETURN_CODE 77
        TIMEOUT 300)
endfunction()
