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

# One GoogleTest executable per test folder, registered with ctest test by test. LIBS
# names the lowest library its tests need (with what it links below it).
function(vess_test_suite name)
  cmake_parse_arguments(PARSE_ARGV 1 SUITE "" "" "LIBS")
  if(NOT SUITE_LIBS)
    message(FATAL_ERROR "vess_test_suite(${name}): LIBS names no library")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp ${VESS_PROGRAM_SOURCES})
  # The suite's own fixture folder and the build folder are compiled in; test_main puts
  # them into the environment (VESS_TEST_DATA, VESS_BINARY_DIR) unless set already.
  target_compile_definitions(${name} PRIVATE
    VESS_SUITE_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    VESS_SUITE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_link_libraries(${name} PRIVATE ${SUITE_LIBS} vess_testsupport GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES TIMEOUT 900
    DISCOVERY_TIMEOUT 60)
endfunction()

# A test-data maker that the sample game builder runs; it lands in bin/.
function(vess_sample_tool target)
  set_property(GLOBAL APPEND PROPERTY VESS_SAMPLE_TOOLS ${target})
endfunction()

# Stops the configuration when a library of cmake/layers.txt links a library of its own
# level or above: static libraries link whatever way round they are named, so an upward
# link would otherwise pass unnoticed until the layer test.
function(vess_check_layer_links layers_file)
  file(STRINGS ${layers_file} lines)
  set(level 0)
  set(libraries)
  foreach(line ${lines})
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    string(REPLACE " " ";" entries "${line}")
    foreach(entry ${entries})
      string(REGEX REPLACE ":.*" "" lib "${entry}")
      set(level_of_${lib} ${level})
      list(APPEND libraries ${lib})
    endforeach()
    math(EXPR level "${level} + 1")
  endforeach()
  foreach(lib ${libraries})
    if(NOT TARGET ${lib})
      message(FATAL_ERROR "${layers_file}: ${lib} is not a library of the build")
    endif()
    get_target_property(links ${lib} LINK_LIBRARIES)
    foreach(link ${links})
      if(DEFINED level_of_${link} AND NOT level_of_${link} LESS level_of_${lib})
        message(FATAL_ERROR "${lib} links ${link}, which ${layers_file} puts at its own level or above")
      endif()
    endforeach()
  endforeach()
endfunction()
