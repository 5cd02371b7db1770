# The browser build's third-party libraries (configured by scripts/web.sh through emcmake).
#
# The same modules as the native build, with the same target names, built for WebAssembly:
# - fmt (header-only), nlohmann-json and stb come from the Debian headers the native build uses;
#   their folders are linked into the build folder so that the compiler never sees the rest of
#   /usr/include. stb's implementations are compiled from those headers in web/stb_impl.c.
# - Bullet's three libraries are built from Debian's source package (CANNON_BULLET_SOURCE, fetched
#   by scripts/web.sh with `apt-get source bullet`) into the build folder, at build time.
# - libogg and libvorbis (libvorbisfile decodes the clips) likewise, from CANNON_OGG_SOURCE and
#   CANNON_VORBIS_SOURCE (fetched by scripts/debian-source.sh).
# - GL is WebGL 2 through emscripten's GLES 3 headers; threads, SDL2 and EGL are not used, so
#   their targets are empty. OpenAL is emscripten's, over Web Audio.
set(CANNON_BULLET_SOURCE "" CACHE PATH "Bullet source tree (Debian's source package) for the browser build")
if(NOT EXISTS "${CANNON_BULLET_SOURCE}/src/btBulletDynamicsCommon.h")
  message(FATAL_ERROR "CANNON_BULLET_SOURCE must name Bullet's source tree (got '${CANNON_BULLET_SOURCE}'); "
                      "scripts/web.sh fetches it with apt-get source bullet")
endif()

set(cannon_sysinclude ${CMAKE_BINARY_DIR}/sysinclude)
file(MAKE_DIRECTORY ${cannon_sysinclude})
foreach(dir fmt nlohmann)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing (scripts/install-deps.sh installs it)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${cannon_sysinclude}/${dir} SYMBOLIC)
endforeach()
if(NOT EXISTS /usr/include/stb/stb_truetype.h)
  message(FATAL_ERROR "/usr/include/stb is missing (scripts/install-deps.sh installs libstb-dev)")
endif()

foreach(t Threads::Threads SDL2::SDL2 OpenGL::GL OpenGL::EGL)
  add_library(${t} INTERFACE IMPORTED)
endforeach()
# Sound: emscripten's own OpenAL (Web Audio underneath), linked with -lopenal.
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
target_link_options(OpenAL::OpenAL INTERFACE -lopenal)

add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE ${cannon_sysinclude})
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${cannon_sysinclude})

add_library(stb_impl STATIC ${CMAKE_SOURCE_DIR}/web/stb_impl.c)
target_include_directories(stb_impl SYSTEM PUBLIC /usr/include/stb)
add_library(stb INTERFACE)
target_link_libraries(stb INTERFACE stb_impl)

include(ExternalProject)
set(cannon_bullet_build ${CMAKE_BINARY_DIR}/bullet)
set(cannon_bullet_libs
    ${cannon_bullet_build}/src/BulletDynamics/libBulletDynamics.a
    ${cannon_bullet_build}/src/BulletCollision/libBulletCollision.a
    ${cannon_bullet_build}/src/LinearMath/libLinearMath.a)
ExternalProject_Add(bullet_web
  SOURCE_DIR ${CANNON_BULLET_SOURCE}
  BINARY_DIR ${cannon_bullet_build}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
             -DCMAKE_CXX_FLAGS=-fwasm-exceptions
             -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF
             -DBUILD_BULLET2_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
             -DINSTALL_LIBS=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${cannon_bullet_build} -j4 --target BulletDynamics BulletCollision LinearMath
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${cannon_bullet_libs})
add_library(bullet_web_libs INTERFACE)
target_include_directories(bullet_web_libs SYSTEM INTERFACE ${CANNON_BULLET_SOURCE}/src)
target_link_libraries(bullet_web_libs INTERFACE ${cannon_bullet_libs})
add_dependencies(bullet_web_libs bullet_web)
add_library(Bullet::Bullet ALIAS bullet_web_libs)

foreach(lib OGG VORBIS)
  string(TOLOWER "lib${lib}" package)
  set(CANNON_${lib}_SOURCE "" CACHE PATH "${package} source tree (Debian's source package) for the browser build")
  if(NOT EXISTS "${CANNON_${lib}_SOURCE}/CMakeLists.txt")
    message(FATAL_ERROR "CANNON_${lib}_SOURCE must name the source tree of Debian's ${package} package "
                        "(got '${CANNON_${lib}_SOURCE}'); scripts/web.sh fetches it with scripts/debian-source.sh")
  endif()
endforeach()
# Their own CMake files probe the compiler by running test programs, which a cross build cannot;
# the few C files the decoder needs are compiled here instead, with Ogg's type header written for
# WebAssembly's fixed-width types.
set(cannon_ogg_types ${CMAKE_BINARY_DIR}/ogg-types)
file(WRITE ${cannon_ogg_types}/ogg/config_types.h.new [=[
#ifndef __CONFIG_TYPES_H__
#define __CONFIG_TYPES_H__
#include <stdint.h>
typedef int16_t ogg_int16_t;
typedef uint16_t ogg_uint16_t;
typedef int32_t ogg_int32_t;
typedef uint32_t ogg_uint32_t;
typedef int64_t ogg_int64_t;
typedef uint64_t ogg_uint64_t;
#endif
]=])
file(COPY_FILE ${cannon_ogg_types}/ogg/config_types.h.new ${cannon_ogg_types}/ogg/config_types.h ONLY_IF_DIFFERENT)
add_library(ogg_web STATIC ${CANNON_OGG_SOURCE}/src/bitwise.c ${CANNON_OGG_SOURCE}/src/framing.c)
target_include_directories(ogg_web SYSTEM PUBLIC ${CANNON_OGG_SOURCE}/include ${cannon_ogg_types})
set(cannon_vorbis_files mdct smallft block envelope window lsp lpc analysis synthesis psy info floor1 floor0
                        res0 mapping0 registry codebook sharedbook lookup bitrate vorbisfile)
list(TRANSFORM cannon_vorbis_files PREPEND ${CANNON_VORBIS_SOURCE}/lib/)
list(TRANSFORM cannon_vorbis_files APPEND .c)
add_library(vorbis_web STATIC ${cannon_vorbis_files})
target_include_directories(vorbis_web SYSTEM PUBLIC ${CANNON_VORBIS_SOURCE}/include PRIVATE ${CANNON_VORBIS_SOURCE}/lib)
target_link_libraries(vorbis_web PUBLIC ogg_web)
add_library(Vorbis::vorbisfile ALIAS vorbis_web)


# C++ exceptions are caught by the engine (a failing component is logged, the frame goes on), so
# they must work: WebAssembly's own exception handling, in every object and at the link.
add_compile_options(-fwasm-exceptions)
# Pragmas naming gcc-only warnings (g++ is the native compiler) are not errors here.
add_compile_options(-Wno-unknown-warning-option)
# web/compat/coroutine maps the standard names onto the experimental ones on purpose.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)

# Standard headers the packaged emscripten lacks (web/compat says why).
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)
