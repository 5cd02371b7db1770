// build/bin/cannon: the game. The full command line arrives with the engine's frame loop.
#include "engine/core/log.h"

int main() {
  engine::Log::Info("cannon: the engine is not built yet");
  return 0;
}
