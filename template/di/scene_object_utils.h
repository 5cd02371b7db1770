#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

/// Scene-wide lookups used by the container. No state.
class SceneObjectUtils {
 public:
  /// Every T in the active scene: for each root object in order, the T components on it and its
  /// active descendants, depth first, each object's own components first. A new list per call.
  template <class T>
  static std::vector<T*> Find() {
    std::vector<T*> out;
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects()) {
      std::vector<T*> found = root->GetComponentsInChildren<T>(false);
      out.insert(out.end(), found.begin(), found.end());
    }
    return out;
  }
};
