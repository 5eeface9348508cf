include(GoogleTest)

# tabulor_add_qtests(<prefix> <folder> LIBS <targets...>): one QTest executable per test_*.cpp.
function(tabulor_add_qtests prefix folder)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    if(NOT BUILD_TESTING)
        return()
    endif()
    file(GLOB test_sources CONFIGURE_DEPENDS ${folder}/test_*.cpp)
    foreach(src IN LISTS test_sources)
        get_filename_component(name ${src} NAME_WE)
        set(target ${prefix}_${name})
        add_executable(${target} ${src})
        target_link_libraries(${target} PRIVATE ${ARG_LIBS} Qt6::Test)
        target_compile_definitions(${target} PRIVATE
            TABULOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
            TABULOR_BINARY_DIR="${CMAKE_BINARY_DIR}")
        set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
        add_test(NAME ${prefix}.${name} COMMAND ${target})
        set_tests_properties(${prefix}.${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endforeach()
endfunction()

# tabulor_add_gtest_folder(<target> <folder> PREFIX <ctest prefix> LIBS <targets...>
#                          [INCLUDES <dirs...>] [SUPPORT <sources...>]):
# one GoogleTest program for every tests/**/test_*.cpp of one folder; CTest still lists each case
# on its own (run in its own process), named <prefix>.<Suite>.<Case>.
function(tabulor_add_gtest_folder target folder)
    cmake_parse_arguments(ARG "" "PREFIX" "LIBS;INCLUDES;SUPPORT" ${ARGN})
    if(NOT BUILD_TESTING)
        return()
    endif()
    file(GLOB test_sources CONFIGURE_DEPENDS ${folder}/test_*.cpp)
    if(NOT test_sources)
        return()
    endif()
    add_executable(${target} ${test_sources} ${ARG_SUPPORT})
    target_include_directories(${target} PRIVATE ${ARG_INCLUDES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${target} PRIVATE
        TABULOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        TABULOR_BINARY_DIR="${CMAKE_BINARY_DIR}")
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${ARG_PREFIX}." DISCOVERY_TIMEOUT 60)
endfunction()
