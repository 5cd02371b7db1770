# Third-party libraries, all from Debian packages (see scripts/install-deps.sh): the engine's and
# the template's (cmake/engine_dependencies.cmake, which the installed package reads too), then
# those of the game's tools, tests and benchmarks.
include(${CMAKE_CURRENT_LIST_DIR}/engine_dependencies.cmake)
find_package(CLI11 CONFIG REQUIRED)

if(CANNON_TESTS)
  find_package(GTest REQUIRED)
endif()
if(CANNON_BENCH)
  find_package(benchmark REQUIRED)
endif()
