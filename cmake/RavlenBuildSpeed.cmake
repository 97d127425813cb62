# What keeps a full build short: a faster linker, precompiled headers shared between targets of the
# same kind, and unity builds. The module and test helpers in RavlenModule.cmake call
# ravlen_speed_up() on every target they make; nothing here changes what a target compiles.
#
# Precompiled headers: six kinds, each compiled once by a small target of its own and reused by
# every library or test of that kind (REUSE_FROM needs identical compile flags, and Qt's targets
# compile with -fPIC and a macro per Qt module they link, so Qt and plain code cannot share one, nor
# code with widgets and code without):
#   plain    the standard library, fmt and nlohmann/json
#   gui      plain + QtCore, QtGui (Qt code without widgets: the session, the model)
#   qt       gui + QtWidgets
#   test     plain + GoogleTest and GoogleMock
#   gui-test, qt-test   gui or qt + GoogleTest and GoogleMock
# `cmake -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON` builds without them (a quick check that every file
# still includes what it uses).
#
# Unity builds: the sources of every library and test target are compiled in batches of
# RAVLEN_UNITY_BATCH files, each batch one translation unit, so the headers and the template code they
# instantiate are compiled once per batch instead of once per file. For whoever adds a source file:
#   - names in an anonymous namespace or declared `static` share one scope with the other files of
#     the batch: give file-local helpers, fixtures and case structs names that say what they are for
#     (`PasteCase`, `makeBroadcastTab`, `keyCapCornerRadius`), not `Case`, `helper` or `cornerRadius`,
#     or share one through a header (tests/common for tests);
#   - no `using namespace` at file scope outside a namespace block, and no file-local macros that
#     outlive the file (#undef them);
#   - a file that truly cannot share a unit (it defines what another file of the target defines
#     differently) sets SKIP_UNITY_BUILD_INCLUSION on itself, with a comment saying why.
# `cmake -DRAVLEN_UNITY_BUILD=OFF` compiles every file on its own.

include_guard(GLOBAL)
include(CheckLinkerFlag)

option(RAVLEN_UNITY_BUILD "Compile the sources of each target in batches (unity build)" ON)
set(RAVLEN_UNITY_BATCH 8 CACHE STRING "Source files per unity batch")

# libsecret's compile flags carry -pthread (which defines _REENTRANT), and a precompiled header is
# used only by units compiled with the same macros: every unit gets it, so all can share one.
add_compile_options(-pthread)

# mold links the many test executables several times faster than ld.bfd; without it, the default.
check_linker_flag(CXX "-fuse-ld=mold" RAVLEN_LINKER_MOLD)
if(RAVLEN_LINKER_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

set(RAVLEN_PCH_PLAIN <algorithm> <array> <chrono> <cstdint> <filesystem> <functional> <map> <memory>
                     <optional> <set> <string> <string_view> <utility> <variant> <vector>
                     <fmt/format.h> <nlohmann/json.hpp>)
set(RAVLEN_PCH_GUI <QtCore/QtCore> <QtGui/QtGui>)
set(RAVLEN_PCH_WIDGETS <QtWidgets/QtWidgets>)
set(RAVLEN_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

# The target that compiles the precompiled header of one kind; made the first time it is asked for.
function(_ravlen_pch_donor kind out_var)
  set(donor ravlen_pch_${kind})
  set(${out_var} ${donor} PARENT_SCOPE)
  if(TARGET ${donor})
    return()
  endif()
  set(headers ${RAVLEN_PCH_PLAIN})
  set(deps fmt::fmt nlohmann_json::nlohmann_json)
  if(kind MATCHES "^(gui|qt)")
    list(APPEND headers ${RAVLEN_PCH_GUI})
    list(APPEND deps Qt6::Core Qt6::Gui)
  endif()
  if(kind MATCHES "^qt")
    list(APPEND headers ${RAVLEN_PCH_WIDGETS})
    list(APPEND deps Qt6::Widgets)
  endif()
  if(kind MATCHES "test")
    list(APPEND headers ${RAVLEN_PCH_TEST})
    list(APPEND deps GTest::gtest GTest::gmock)
  endif()
  set(source ${PROJECT_BINARY_DIR}/pch/${kind}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles the ${kind} precompiled header.\n")
  add_library(${donor} OBJECT ${source})
  target_compile_options(${donor} PRIVATE ${RAVLEN_WARNINGS})
  target_link_libraries(${donor} PRIVATE ${deps})
  target_precompile_headers(${donor} PRIVATE ${headers})
  set_target_properties(${donor} PROPERTIES AUTOMOC OFF)
endfunction()

# Whether `deps` (targets and link items) reach a Qt module matching `pattern`, directly or through the
# modules they link.
function(_ravlen_links_qt out_var pattern)
  set(pending ${ARGN})
  set(seen "")
  while(pending)
    list(POP_FRONT pending item)
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(item MATCHES "${pattern}")
      set(${out_var} TRUE PARENT_SCOPE)
      return()
    endif()
    if(TARGET ${item})
      get_target_property(aliased ${item} ALIASED_TARGET)
      if(aliased)
        list(APPEND pending ${aliased})
      endif()
      get_target_property(type ${item} TYPE)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(links ${item} LINK_LIBRARIES)
        if(links)
          list(APPEND pending ${links})
        endif()
      endif()
      get_target_property(interface_links ${item} INTERFACE_LINK_LIBRARIES)
      if(interface_links)
        list(APPEND pending ${interface_links})
      endif()
    endif()
  endwhile()
  set(${out_var} FALSE PARENT_SCOPE)
endfunction()

# ravlen_speed_up(target [TEST] DEPS ...): the shared precompiled header of the target's kind and a
# unity build.
function(ravlen_speed_up target)
  cmake_parse_arguments(ARG "TEST" "" "DEPS" ${ARGN})
  _ravlen_links_qt(uses_qt "^Qt6::" ${ARG_DEPS})
  _ravlen_links_qt(uses_widgets "^Qt6::Widgets$" ${ARG_DEPS})
  set(kind plain)
  if(uses_widgets)
    set(kind qt)
  elseif(uses_qt)
    set(kind gui)
  else()
    # AUTOMOC is on for the whole project; a target without Qt would get an empty moc unit of its own.
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  endif()
  if(ARG_TEST)
    set(kind ${kind}-test)
    if(kind STREQUAL "plain-test")
      set(kind test)
    endif()
  endif()
  if(NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
    _ravlen_pch_donor(${kind} donor)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endif()
  ravlen_unity_build(${target})
endfunction()

# ravlen_unity_build(target): the target's sources compiled in unity batches (unless switched off).
function(ravlen_unity_build target)
  if(RAVLEN_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${RAVLEN_UNITY_BATCH})
  endif()
endfunction()
