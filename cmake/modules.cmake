# Project-wide compile flags and the helpers that declare modules, executables and test suites.
#
# Modules are CMake OBJECT libraries. Components register their field tables from file-scope
# objects in their own .cpp, so every object file of a module must reach the final link; object
# libraries guarantee that where a static archive would let the linker drop "unused" files.

include(GNUInstallDirs)

set(CANNON_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(CANNON_WERROR)
  list(APPEND CANNON_WARNINGS -Werror)
endif()

set(CANNON_SANITIZE_FLAGS "")
if(CANNON_SANITIZE STREQUAL "address")
  set(CANNON_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
elseif(CANNON_SANITIZE STREQUAL "thread")
  set(CANNON_SANITIZE_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT CANNON_SANITIZE STREQUAL "")
  message(FATAL_ERROR "CANNON_SANITIZE must be empty, address or thread (got '${CANNON_SANITIZE}')")
endif()
if(CANNON_FUZZ)
  # Every object file carries libFuzzer's coverage hooks and ASan+UBSan; only the fuzz targets link
  # the fuzzer's main (fuzz/CMakeLists.txt), other programs get the hooks' defaults from ASan.
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "CANNON_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  if(NOT CANNON_SANITIZE STREQUAL "")
    message(FATAL_ERROR "CANNON_FUZZ brings its own sanitizers; leave CANNON_SANITIZE empty")
  endif()
  # clang 14 cannot assemble coroutines that carry both the coverage hooks and UBSan's check of
  # calls through function pointers ("Cannot represent a difference across sections"), so that one
  # check is left to the ASan+UBSan test tree.
  set(CANNON_SANITIZE_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                            -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${CANNON_SANITIZE_FLAGS})
  add_link_options(-fsanitize=address,undefined)
else()
  add_compile_options(${CANNON_SANITIZE_FLAGS})
  add_link_options(${CANNON_SANITIZE_FLAGS})
endif()

set(CANNON_MODULES "" CACHE INTERNAL "")

# Backend files that only one of the two builds can compile: the browser's (engine/platform/web_*)
# natively, the desktop's windows, EGL contexts, SDL haptics and the driver's leak-check scope in
# the browser. Other web_* files are portable and build in both.
if(EMSCRIPTEN)
  set(CANNON_EXCLUDED_SOURCES
      "/engine/platform/(sdl_platform|offscreen_platform|haptics)\\.cpp$"
      "/engine/render/(egl_context|driver_startup)\\.cpp$")
else()
  set(CANNON_EXCLUDED_SOURCES "/engine/platform/web_(platform|haptics)\\.cpp$")
endif()

# cannon_module(NAME DIR DEPS...): every .cpp below DIR becomes one object library.
function(cannon_module name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  foreach(pattern ${CANNON_EXCLUDED_SOURCES})
    list(FILTER srcs EXCLUDE REGEX "${pattern}")
  endforeach()
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty_module.cpp)
  endif()
  add_library(${name} OBJECT ${srcs})
  # Headers are included by their path from the tree's root ("engine/core/scene.h"); installed,
  # that root is include/CannonEngine (cmake/install.cmake).
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}>
                                            $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/CannonEngine>)
  target_compile_features(${name} PUBLIC cxx_std_20)
  target_compile_options(${name} PRIVATE ${CANNON_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARGN})
  set(CANNON_MODULES ${CANNON_MODULES} ${name} CACHE INTERNAL "")
endfunction()

# cannon_link_modules(TARGET MODULES...): links the object files of the given modules.
# An executable must name every module it uses, directly: object files do not travel transitively.
function(cannon_link_modules target)
  target_link_libraries(${target} PRIVATE ${ARGN})
  target_compile_options(${target} PRIVATE ${CANNON_WARNINGS})
endfunction()

# cannon_executable(NAME SOURCES...): a program in build/bin linked with every module.
function(cannon_executable name)
  add_executable(${name} ${ARGN})
  cannon_link_modules(${name} ${CANNON_MODULES})
endfunction()
