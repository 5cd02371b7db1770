#include "template/di/injected_mono.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "template/di/mono_di.h"
#include "template/levels/scene_progression.h"

namespace {

// Hung on a scene once its missing container has been reported, so the error appears once per
// scene, not once per component.
struct MissingContainerReported : engine::SceneExtension {};

void ReportMissingContainer(InjectedMono& component) {
  engine::Scene* scene = component.gameObject()->scene();
  if (scene != nullptr) {
    if (scene->GetExtension<MissingContainerReported>() != nullptr) return;
    scene->EmplaceExtension<MissingContainerReported>();
  }
  const std::string sceneName = scene != nullptr ? scene->name() : std::string("(none)");
  const std::string scenePath = scene != nullptr && !scene->path().empty() ? " (" + scene->path() + ")" : "";
  engine::Log::Errorf(
      "DI: scene \"{}\"{} has no MonoDI container: its injected components ({} on \"{}\" first) get no services "
      "and no start calls. Put one MonoDI on the scene's system root object.",
      sceneName, scenePath, component.TypeName(), component.name());
}

}  // namespace

InjectedMono::~InjectedMono() = default;

void InjectedMono::Awake() {
  if (MonoDI* container = MonoDI::Instance()) {
    container->FixDependencies(*this);
  } else {
    ReportMissingContainer(*this);
  }
  OnAwake();
}

// The inherited service is protected (ENGINE_FIELD_ACCESS in the header). The bus is set by the
// container directly (see MonoDI::FixDependencies).
ENGINE_REGISTER(InjectedMono, engine::Component)
    .Field("_sceneProgression", &InjectedMono::_sceneProgression, engine::In);  // level progression
