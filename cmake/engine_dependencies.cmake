# The third-party libraries of the engine and the template, all from Debian packages (see
# scripts/install-deps.sh). Read twice: by this project's own configure step (cmake/dependencies.cmake)
# and by the installed package's CannonEngineConfig.cmake, where cannon_find_dependency is
# find_dependency, so a game that does find_package(CannonEngine) gets the same targets.
if(NOT COMMAND cannon_find_dependency)
  macro(cannon_find_dependency)
    find_package(${ARGV} REQUIRED)
  endmacro()
endif()

cannon_find_dependency(Threads)
cannon_find_dependency(PkgConfig)
cannon_find_dependency(fmt)
cannon_find_dependency(nlohmann_json)
cannon_find_dependency(OpenGL COMPONENTS OpenGL EGL)
cannon_find_dependency(SDL2)
cannon_find_dependency(OpenAL)

if(NOT TARGET PkgConfig::BULLET)
  pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
  # The physics layer's free-step shortcut mirrors the solver of Bullet 3.24 only
  # (engine/physics/detail/dynamics_world.h); with another version every step uses the solver.
  if(NOT BULLET_VERSION VERSION_EQUAL 3.24)
    message(STATUS "Bullet ${BULLET_VERSION}: the free-step shortcut was checked against 3.24 only; "
                   "every physics step will go through Bullet's solver")
  endif()
endif()
if(NOT TARGET Bullet::Bullet)
  add_library(Bullet::Bullet INTERFACE IMPORTED)
  target_link_libraries(Bullet::Bullet INTERFACE PkgConfig::BULLET)
endif()

if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 INTERFACE IMPORTED)
  target_include_directories(SDL2::SDL2 INTERFACE ${SDL2_INCLUDE_DIRS})
  target_link_libraries(SDL2::SDL2 INTERFACE ${SDL2_LIBRARIES})
endif()

# stb: Debian puts its headers in /usr/include/stb and builds the implementations into libstb.
if(NOT TARGET stb)
  find_path(STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)
  find_library(STB_LIBRARY NAMES stb REQUIRED)
  add_library(stb INTERFACE IMPORTED)
  target_include_directories(stb INTERFACE ${STB_INCLUDE_DIR})
  target_link_libraries(stb INTERFACE ${STB_LIBRARY})
endif()

# Ogg Vorbis decoding: Xiph's libvorbisfile (Debian's libvorbis-dev).
if(NOT TARGET PkgConfig::VORBISFILE)
  pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
endif()
if(NOT TARGET Vorbis::vorbisfile)
  add_library(Vorbis::vorbisfile INTERFACE IMPORTED)
  target_link_libraries(Vorbis::vorbisfile INTERFACE PkgConfig::VORBISFILE)
endif()

# OpenAL: OpenAL Soft on the desktop; the code keeps to OpenAL 1.1 and extensions checked at run time.
if(NOT TARGET OpenAL::OpenAL)
  add_library(OpenAL::OpenAL INTERFACE IMPORTED)
  target_include_directories(OpenAL::OpenAL INTERFACE ${OPENAL_INCLUDE_DIR}/..)
  target_link_libraries(OpenAL::OpenAL INTERFACE ${OPENAL_LIBRARY})
endif()
