# One static library per source folder. The sources are globbed so that adding a file
# needs no edit here; CONFIGURE_DEPENDS makes the build notice new files.
function(vess_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp)
  list(FILTER sources EXCLUDE REGEX ".*/main\\.cpp$")
  list(FILTER sources EXCLUDE REGEX ".*/sanitizer/.*")
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# One GoogleTest executable per test folder, registered with ctest test by test.
function(vess_test_suite name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp ${VESS_PROGRAM_SOURCES})
  # The suite's own fixture folder and the build folder are compiled in; test_main puts
  # them into the environment (VESS_TEST_DATA, VESS_BINARY_DIR) unless set already.
  target_compile_definitions(${name} PRIVATE
    VESS_SUITE_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    VESS_SUITE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_link_libraries(${name} PRIVATE vess_all vess_testsupport GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES TIMEOUT 900
    DISCOVERY_TIMEOUT 60)
endfunction()

# A test-data maker that the sample game builder runs; it lands in bin/.
function(vess_sample_tool target)
  set_property(GLOBAL APPEND PROPERTY VESS_SAMPLE_TOOLS ${target})
endfunction()
