# One static library per subsystem, built from the .cc files of its folder.
#
# File-name rules (Chromium's):
#   foo_win.cc    Windows build only        foo_posix.cc   Linux build only
#   foo_test.cc   test of the subsystem     foo_win_test.cc / foo_posix_test.cc likewise
#   foo_fuzzer.cc libFuzzer target (host-asan only)
#   foo_main.cc   entry point of a program, left to the folder's own CMakeLists
# A WINDOWS_ONLY subsystem has no Linux build at all.
#
# The tests of a subsystem form one executable, <name>_tests. On Linux each case is
# a CTest test; under Wine the whole executable is one test in a fresh prefix clone.
function(installer_subsystem name)
  cmake_parse_arguments(ARG "WINDOWS_ONLY" "" "DEPS;LIBS;WIN_LIBS;POSIX_LIBS;TEST_LIBS" ${ARGN})
  if(ARG_WINDOWS_ONLY AND NOT WIN32)
    return()
  endif()
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  set(srcs)
  set(tests)
  foreach(f IN LISTS all)
    get_filename_component(base ${f} NAME_WE)
    if(WIN32 AND base MATCHES "_posix(_test)?$")
      continue()
    elseif(NOT WIN32 AND base MATCHES "_win(_test)?$")
      continue()
    elseif(base MATCHES "_main$|_fuzzer$")
      continue()
    elseif(base MATCHES "_test$")
      list(APPEND tests ${f})
    else()
      list(APPEND srcs ${f})
    endif()
  endforeach()

  set(lib installer_${name})
  if(srcs)
    add_library(${lib} STATIC ${srcs})
    set(scope PUBLIC)
  else()
    add_library(${lib} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${lib} ${scope} ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/gen)
  foreach(dep IN LISTS ARG_DEPS)
    if(TARGET installer_${dep})
      target_link_libraries(${lib} ${scope} installer_${dep})
    endif()
  endforeach()
  target_link_libraries(${lib} ${scope} ${ARG_LIBS})
  if(WIN32)
    target_link_libraries(${lib} ${scope} ${ARG_WIN_LIBS})
  else()
    target_link_libraries(${lib} ${scope} ${ARG_POSIX_LIBS})
  endif()

  if(INSTALLER_TESTS AND tests)
    set(exe ${name}_tests)
    add_executable(${exe} ${tests})
    target_link_libraries(${exe} PRIVATE ${lib} ${ARG_TEST_LIBS} GTest::gmock GTest::gtest_main)
    target_compile_definitions(${exe} PRIVATE
        INSTALLER_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        INSTALLER_BINARY_DIR="${PROJECT_BINARY_DIR}")
    if(WIN32)
      add_test(NAME ${exe} COMMAND ${exe})
      set_tests_properties(${exe} PROPERTIES TIMEOUT 600)
    else()
      gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60
          PROPERTIES ENVIRONMENT "INSTALLER_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    endif()
  endif()

  if(INSTALLER_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_fuzzer.cc)
    foreach(f IN LISTS fuzzers)
      get_filename_component(base ${f} NAME_WE)
      add_executable(${base} ${f})
      target_compile_options(${base} PRIVATE -fsanitize=fuzzer)
      target_link_options(${base} PRIVATE -fsanitize=fuzzer)
      target_link_libraries(${base} PRIVATE ${lib})
    endforeach()
  endif()
endfunction()

# Windows programs start at wWinMain/wmain and take UTF-16 arguments.
function(installer_windows_program target)
  target_link_options(${target} PRIVATE -municode)
endfunction()
