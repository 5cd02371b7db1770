/*
 * Registers the light's fields for reflection and finds the active light by searching the scene's
 * Light objects on every call, caching nothing.
 */
#include "engine/render/light.h"

#include "engine/core/reflection.h"
#include "engine/core/scene.h"

namespace engine {

ENGINE_REGISTER(Light, Component)
    .Field("color",        &Light::color)          // white
    .Field("intensity",    &Light::intensity)      // 0.75
    .Field("ambientColor", &Light::ambientColor);  // (0.45, 0.45, 0.48)

Light* Light::active() {
  for (Light* l : FindObjectsByType<Light>())
    if (l->enabled()) return l;
  return nullptr;
}

}  // namespace engine
