# pavo_add_test(NAME SOURCES...)
# Builds one QtTest executable, links it with the test support library and
# registers it with CTest so that it runs headless.
function(pavo_add_test name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE pavo_testsupport Qt6::Test)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
        TIMEOUT 900)
endfunction()

# pavo_add_server_variant(NAME)
# Runs the test NAME a second time as NAME_pg, with every data folder's
# database on the PostgreSQL test server that PAVO_TEST_PG names
# (scripts/test.sh starts one for the run).
function(pavo_add_server_variant name)
    add_test(NAME ${name}_pg COMMAND ${name})
    set_tests_properties(${name}_pg PROPERTIES
        ENVIRONMENT "PAVO_TEST_ENGINE=postgresql;QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
        TIMEOUT 900)
endfunction()
