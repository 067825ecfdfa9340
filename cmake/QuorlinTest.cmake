# quorlin_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One QtTest program, run headless by ctest.
function(quorlin_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false;QUORLIN_CONSOLE=$<TARGET_FILE:quorlin-console>"
        TIMEOUT 300)
endfunction()
