#pragma once
// Fades an object out as the main camera comes close to it.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Renderer;
}

/// On an object that must not fill the view when the camera passes close by (a coin in the win
/// close-up, where the camera closes in on the character and an uncollected coin between them
/// would be drawn as a huge flat disc). From _fadeFrom world units down to _hideAt the renderer's
/// material colour fades to transparent (its alpha is scaled, so the coin's own "_Alpha" fade when
/// collected is untouched); nearer than _hideAt the renderer is not drawn. Farther away (all of
/// ordinary play, with the camera some 20 units off the playing plane) nothing changes.
class NearCameraFade : public engine::Component {
 public:
  engine::Ref<engine::Renderer> _renderer;  ///< the renderer on this object, taken on the first frame if empty
  float _fadeFrom = 10.0f;                  ///< distance where the fade begins
  float _hideAt = 6.0f;                     ///< distance at and below which the object is hidden

  void Start() override;
  void LateUpdate() override;

  /// The alpha factor at `distance`: 1 at _fadeFrom and beyond, 0 at _hideAt and nearer.
  float FactorAt(float distance) const;

 private:
  float _baseAlpha = 1.0f;
  bool _hidden = false;
};
