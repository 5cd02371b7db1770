# Third-party libraries, all from Debian packages (see scripts/install-deps.sh).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(SDL2 REQUIRED)

pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
add_library(Bullet::Bullet ALIAS PkgConfig::BULLET)

if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 INTERFACE IMPORTED)
  target_include_directories(SDL2::SDL2 INTERFACE ${SDL2_INCLUDE_DIRS})
  target_link_libraries(SDL2::SDL2 INTERFACE ${SDL2_LIBRARIES})
endif()

# stb: Debian puts its headers in /usr/include/stb and builds the implementations into libstb.
find_path(STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)
find_library(STB_LIBRARY NAMES stb REQUIRED)
add_library(stb INTERFACE)
target_include_directories(stb INTERFACE ${STB_INCLUDE_DIR})
target_link_libraries(stb INTERFACE ${STB_LIBRARY})

# Ogg Vorbis decoding: Xiph's libvorbisfile (Debian's libvorbis-dev).
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
add_library(Vorbis::vorbisfile ALIAS PkgConfig::VORBISFILE)

# OpenAL: OpenAL Soft on the desktop; the code keeps to OpenAL 1.1 and extensions checked at run time.
find_package(OpenAL REQUIRED)
if(NOT TARGET OpenAL::OpenAL)
  add_library(OpenAL::OpenAL INTERFACE IMPORTED)
  target_include_directories(OpenAL::OpenAL INTERFACE ${OPENAL_INCLUDE_DIR}/..)
  target_link_libraries(OpenAL::OpenAL INTERFACE ${OPENAL_LIBRARY})
endif()

if(CANNON_TESTS)
  find_package(GTest REQUIRED)
endif()
if(CANNON_BENCH)
  find_package(benchmark REQUIRED)
endif()
