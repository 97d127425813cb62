# Helpers that keep every module's CMakeLists.txt to a few lines.

set(RAVLEN_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

include(RavlenBuildSpeed)

# ravlen_module(NAME SOURCES a.cpp b.cpp DEPS Support Qt6::Core)
# One static library per module; headers are included as "Module/Header.h" from src/.
function(ravlen_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${RAVLEN_WARNINGS})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  ravlen_speed_up(${name} DEPS ${ARG_DEPS})
endfunction()

# ravlen_test_objects(NAME SOURCES ... DEPS ...)
# Test sources compiled once and linked into several test executables (a shared main, for example):
# name it in their DEPS.
function(ravlen_test_objects name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${RAVLEN_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} GTest::gtest)
  ravlen_speed_up(${name} TEST DEPS ${ARG_DEPS})
endfunction()

# Widget tests turn LeakSanitizer off (see the file); compiled once for all of them.
function(_ravlen_gui_test_objects out_var)
  set(${out_var} RavlenGuiSanitizerOptions PARENT_SCOPE)
  if(NOT TARGET RavlenGuiSanitizerOptions)
    add_library(RavlenGuiSanitizerOptions OBJECT ${PROJECT_SOURCE_DIR}/tests/common/GuiSanitizerOptions.cpp)
    set_target_properties(RavlenGuiSanitizerOptions PROPERTIES AUTOMOC OFF)
  endif()
endfunction()

# ravlen_test(MODULE NAME SOURCES ... DEPS ... [GUI] [TIMEOUT seconds])
# One test executable; every GoogleTest case becomes a CTest test labelled with the module,
# so `ctest -L Module` runs one module's tests. GUI tests run on the offscreen platform.
function(ravlen_test module name)
  cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${RAVLEN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE RAVLEN_BUILD_DIR="${PROJECT_BINARY_DIR}"
                                             RAVLEN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(ARG_GUI)
    _ravlen_gui_test_objects(gui_objects)
    target_link_libraries(${name} PRIVATE ${gui_objects})
  endif()
  ravlen_speed_up(${name} TEST DEPS ${ARG_DEPS})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  # gtest_discover_tests passes each list element as its own word, so the ENVIRONMENT property can
  # carry only one variable: the rest is compiled in above.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${module} TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# ravlen_wrapped_test(MODULE NAME TEST test SOURCES ... DEPS ... [GUI] WRAPPER command...
#                     [TIMEOUT seconds] [ENVIRONMENT VAR=value...])
# ravlen_wrapped_test(MODULE NAME TEST test SCRIPT command... WRAPPER command...
#                     [TIMEOUT seconds] [ENVIRONMENT VAR=value...])
# A test executable with a main of its own (or, with SCRIPT, a script and its arguments, with NAME
# unused), run as the one CTest test `test`, labelled with the module, by WRAPPER: a command that
# sets up what the tests need (a private X server, a private session bus) and then runs the
# executable. A wrapper program that was not found leaves the test out; the executable is still built.
function(ravlen_wrapped_test module name)
  cmake_parse_arguments(ARG "GUI" "TEST;TIMEOUT" "SOURCES;DEPS;WRAPPER;ENVIRONMENT;SCRIPT" ${ARGN})
  if(ARG_SCRIPT)
    _ravlen_add_wrapped_test(${module} "${ARG_TEST}" "${ARG_TIMEOUT}" "${ARG_ENVIRONMENT}" ${ARG_WRAPPER}
                             ${ARG_SCRIPT})
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${RAVLEN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest)
  if(ARG_GUI)
    _ravlen_gui_test_objects(gui_objects)
    target_link_libraries(${name} PRIVATE ${gui_objects})
  endif()
  ravlen_speed_up(${name} TEST DEPS ${ARG_DEPS})
  _ravlen_add_wrapped_test(${module} "${ARG_TEST}" "${ARG_TIMEOUT}" "${ARG_ENVIRONMENT}" ${ARG_WRAPPER}
                           $<TARGET_FILE:${name}>)
endfunction()

# The CTest test `test` running the command after the environment, labelled with the module;
# left out when the command's program was not found.
function(_ravlen_add_wrapped_test module test timeout environment)
  list(GET ARGN 0 wrapper_program)
  if(NOT wrapper_program)
    return()
  endif()
  if(NOT timeout)
    set(timeout 120)
  endif()
  add_test(NAME ${test} COMMAND ${ARGN})
  set_tests_properties(${test} PROPERTIES LABELS ${module} TIMEOUT ${timeout})
  if(environment)
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment}")
  endif()
endfunction()
