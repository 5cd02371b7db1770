# `cmake --install build --prefix DIR` installs the engine and the template as a CMake package that
# another game finds with find_package(CannonEngine):
#   include/CannonEngine/engine/...      the engine's public headers (no detail/ folders)
#   include/CannonEngine/template/...    the template's headers
#   lib/CannonEngine/                    each layer's object files
#   lib/cmake/CannonEngine/              CannonEngineConfig.cmake, the targets, the dependencies
#   share/CannonEngine/tools/            content helpers (format_content.py)
# One imported target per layer: CannonEngine::core, ::physics, ::render, ::ui, ::platform,
# ::content, ::audio (the engine) and CannonEngine::game_template. Each is an object library, as in
# this tree, so that every component's registration reaches the game's link; a game links every
# layer it uses directly (examples/minimal_game/CMakeLists.txt, docs/getting-started.md).
include(CMakePackageConfigHelpers)

set(cannon_package CannonEngine)
set(cannon_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/${cannon_package})
set(cannon_installed_layers
    engine_core:core engine_physics:physics engine_render:render engine_ui:ui engine_platform:platform
    engine_content:content engine_audio:audio game_template:game_template)

# `cmake --build build --target engine_package` builds only what the package installs.
add_custom_target(engine_package)
foreach(pair ${cannon_installed_layers})
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 module)
  list(GET pair 1 exported)
  add_dependencies(engine_package ${module})
  set_target_properties(${module} PROPERTIES EXPORT_NAME ${exported})
  install(TARGETS ${module} EXPORT ${cannon_package}Targets
          OBJECTS DESTINATION ${CMAKE_INSTALL_LIBDIR}/${cannon_package})
endforeach()

foreach(dir engine template)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${cannon_package}/${dir}
          FILES_MATCHING PATTERN "*.h" PATTERN "detail" EXCLUDE)
endforeach()

install(EXPORT ${cannon_package}Targets NAMESPACE ${cannon_package}:: DESTINATION ${cannon_package_dir})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/package/${cannon_package}Config.cmake.in
                              ${CMAKE_BINARY_DIR}/package/${cannon_package}Config.cmake
                              INSTALL_DESTINATION ${cannon_package_dir} PATH_VARS CMAKE_INSTALL_DATADIR)
install(FILES ${CMAKE_BINARY_DIR}/package/${cannon_package}Config.cmake
              ${CMAKE_SOURCE_DIR}/cmake/engine_dependencies.cmake
        DESTINATION ${cannon_package_dir})
install(PROGRAMS ${CMAKE_SOURCE_DIR}/scripts/format_content.py DESTINATION ${CMAKE_INSTALL_DATADIR}/${cannon_package}/tools)
