#pragma once
// The level number label of the HUD.

#include "engine/core/object.h"
#include "template/di/injected_mono.h"

namespace engine {
class Text;
}

/// Writes the level number shown to the player (SceneProgression::TotalFinishedScenes) into the
/// label on its own object, once, when the scene starts: "LEVEL 4" with the prefix, "4" without.
/// A change later in the same scene shows from the next scene on.
class LevelText : public InjectedMono {
 public:
  bool _usePrefix = true;               ///< whether the number carries the word "LEVEL"
  engine::Ref<engine::Text> _text;      ///< the label on this object (Get)

  /// Fills the label.
  void OnSyncStart() override;
};
