#include "project/controllers/canon_controller.h"

#include "engine/content/component_checks.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/tween.h"
#include "project/controllers/projectile_detector.h"

using engine::Quaternion;
using engine::Vector3;

void CanonController::Start() {
  // Relative to the rotation placed in the scene, about the cannon's own z axis.
  transform()->Rotate(Vector3::forward, StartingRotation, engine::Space::Self);
}

Vector3 CanonController::GetDirectionToShoot() const {
  // z is dropped after normalizing, so the result is shorter than 1 when the barrel leans out of
  // the x-y plane: an offset of (3, 0, 4) gives (0.6, 0, 0).
  Vector3 d = Vector3::Normalize(_shootingPoint->position() - _startPosition->position());
  d.z = 0.0f;
  return d;
}

void CanonController::LookAtDirection(Vector3 directionVector, RotateStatus status) {
  if (status == RotateStatus::CantRotate) return;
  // A drag shorter than about 0.00001 has no usable direction, so the cannon keeps its current
  // rotation.
  if (directionVector.sqrMagnitude() < 1e-10f) return;
  // Sets an absolute rotation that takes +x onto the direction, so repeated calls do not add up
  // and the turn made in Start is replaced. For example, (0, 1, 0) gives a quarter turn about z.
  transform()->SetRotation(Quaternion::FromToRotation(Vector3::right, directionVector));
}

void CanonController::DetectorDisable() {
  auto* detector = GetComponentInChildren<ProjectileDetector>();
  if (detector == nullptr) {
    engine::Log::Errorf("GAME: cannon \"{}\" has no ProjectileDetector; its catch volume cannot be made deaf",
                        name());
    return;
  }
  detector->Disable();
}

void CanonController::Animate() {
  engine::Ref<engine::Transform> self = transform();
  const float coeff = scaleCoeff;
  const float half = time;
  // The callback holds copies of the factor and duration, so shrinking divides by the same factor
  // that growing used even if the fields change meanwhile. A scale of 1 with factor 2 goes to 2
  // and back to 1, 0.4 s in all at 0.2 s per half. The factor must not be zero.
  engine::Tween::Scale(*transform(), transform()->localScale() * coeff, half).OnComplete([self, coeff, half] {
    // The transform may be gone by the time the first half ends.
    if (!self) return;
    engine::Tween::Scale(*self, self->localScale() / coeff, half);
  });
}

ENGINE_REGISTER_ENUM(CanonSelectionStatus)
    .Value("TRUE", CanonSelectionStatus::TRUE)
    .Value("FALSE", CanonSelectionStatus::FALSE);

ENGINE_REGISTER_ENUM(RotateStatus)
    .Value("CanRotate", RotateStatus::CanRotate)
    .Value("CantRotate", RotateStatus::CantRotate);

ENGINE_REGISTER(CanonController, InjectedMono)
    .Field("CanonSelectionStatus", &CanonController::CanonSelectionStatus)  // FALSE
    .Field("_shootingPoint", &CanonController::_shootingPoint)              // muzzle transform
    .Field("_startPosition", &CanonController::_startPosition)              // breech transform
    .Field("_shootingForce", &CanonController::_shootingForce)              // impulse, 10
    .Field("StartingRotation", &CanonController::StartingRotation)          // degrees about local z
    .Field("_minAngle", &CanonController::_minAngle)                        // inert
    .Field("_maxAngle", &CanonController::_maxAngle)                        // inert
    .Field("_cameraOffset", &CanonController::_cameraOffset)                // camera = position - offset
    .Field("_reverse", &CanonController::_reverse)                          // inert
    .Field("_suckingPos", &CanonController::_suckingPos)                    // inert
    .Field("scaleCoeff", &CanonController::scaleCoeff)                      // fire pulse factor, 2
    .Field("time", &CanonController::time);                                 // fire pulse half, 0.2 s

// `cannon --validate`: numbers a level can play with. A shot of force 0 goes nowhere and one of
// 1e38 leaves every level at once; a turn of 1e38 degrees is no angle a designer means; a pulse
// factor of 0 shrinks the cannon to nothing and then divides by it. A pulse of 0 s is an instant
// one, which some levels use.
ENGINE_COMPONENT_CHECK(CanonController, [](const engine::content::ComponentFields& f) {
  using engine::content::CheckRange;
  using engine::content::NumberRange;
  std::vector<engine::content::ComponentIssue> issues;
  CheckRange(f, "_shootingForce", 10.0f, NumberRange{0, 50, true}, "the shot force", "", issues);
  CheckRange(f, "StartingRotation", 0.0f, NumberRange{-360, 360}, "the starting rotation", "degrees", issues);
  CheckRange(f, "scaleCoeff", 2.0f, NumberRange{0, 10, true}, "the fire pulse's size factor", "", issues);
  CheckRange(f, "time", 0.2f, NumberRange{0, 10}, "the fire pulse's half time", "seconds", issues);
  return issues;
});
