#include "template/levels/scene_progression.h"

SceneProgression::~SceneProgression() = default;

ENGINE_REGISTER(SceneProgression, InjectedMono);
