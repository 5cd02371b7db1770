#pragma once
// A directional light for lit materials. The first enabled Light on an active object of the loaded
// scenes lights every camera's pass; it shines along its transform's +z. Without one, the render
// device's default lighting applies (light from above, slightly from the front, and ambient).

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

/// A directional light shining along its transform's +z; the first enabled one lights every camera.
class Light : public Component {
 public:
  Color color = Color(1, 1, 1);
  float intensity = 0.75f;                          ///< multiplies color
  Color ambientColor = Color(0.45f, 0.45f, 0.48f);  ///< added everywhere, unlit sides included

  /// The light in charge this frame, or nullptr.
  static Light* active();
};

}  // namespace engine
