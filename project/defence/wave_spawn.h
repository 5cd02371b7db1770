#pragma once
// Spawns one wave of creatures along a path.

#include <string_view>

#include "project/defence/wave_spawner.h"

/// Plain component: a WaveSpawner whose copies carry a `Enemy`.
class WaveSpawn : public WaveSpawner {
 protected:
  bool HandPath(engine::GameObject& copy) override;
  std::string_view WalkerName() const override { return "Enemy"; }
};
