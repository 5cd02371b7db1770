/*
 * Lays a row of dots along a ballistic curve and shifts the part that lies in the wind. Start
 * clones the dots from one template; ShowTrajectory then reuses them on each call, reading their
 * wind flags and old positions before it moves them. The flags are set by physics callbacks, so
 * the wind part answers to where the dots stood earlier, not to the points being computed.
 * ResetTrajectory, reached through the signal bus, moves the dots away until the next
 * ShowTrajectory.
 */
#include "project/trajectory/trajectory_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "project/trajectory/physics_primitive.h"
#include "project/trajectory/trajectory_primitive_controller.h"
#include "project/trajectory/trajectory_renderer_config.h"
#include "project/trajectory/wind_area.h"

using engine::Vector3;

namespace {
// New dots stay here until the first ShowTrajectory; a reset uses the other position.
const Vector3 kWaitingPosition(100, 100, 100);
const Vector3 kParkedPosition(0, 100, 0);
}  // namespace

void TrajectoryRenderer::OnSyncStart() {
  if (_signalBus) _signalBus->Sub<&TrajectoryRenderer::ResetTrajectory>(this);
}

void TrajectoryRenderer::Start() {
  _windZone = engine::FindObjectOfType<WindArea>();
  // Emptied before the config check, so that after a failed start ShowTrajectory finds no dots and
  // returns.
  primitivesArray.clear();
  if (!_trajectoryRendererConfig) {
    engine::Log::Errorf("TRAJECTORY: TrajectoryRenderer on \"{}\" has no _trajectoryRendererConfig, so no dots are made; "
                        "refer it to a TrajectoryRendererConfig",
                        name());
    return;
  }
  const TrajectoryRendererConfig& config = *_trajectoryRendererConfig;
  if (config.PrimitiveType != engine::PrimitiveType::Sphere)
    engine::Log::Errorf("TRAJECTORY: TrajectoryRenderer on \"{}\": the dots can only be spheres, not {}; spheres are used "
                        "(set PrimitiveType to Sphere)",
                        name(), engine::PrimitiveTypeName(config.PrimitiveType));
  // A negative count becomes 0; cast to an unsigned size for reserve, it would turn into a huge
  // number.
  const int count = std::max(0, config.PrimitiveCount);

  CreateParentForPrimitives();
  engine::GameObject* primitive = CreateNewPrimitive();
  primitivesArray.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    engine::GameObject* dot = engine::Instantiate(*primitive, kWaitingPosition, engine::Quaternion::identity);
    dot->transform()->SetParent(_parent->transform(), true);
    dot->SetActive(true);
    primitivesArray.emplace_back(dot);
  }
  engine::Destroy(primitive);
}

void TrajectoryRenderer::CreateParentForPrimitives() {
  // A bare object: a solid collider left on it would sit at the world origin of the level.
  _parent = engine::GameObject::Create("TrajectoryPrimitivesParent", gameObject()->scene());
}

// Reads the config without a check, so it may only be called after Start has made sure that there
// is one.
engine::GameObject* TrajectoryRenderer::CreateNewPrimitive() {
  engine::GameObject* primitive = CreatePhysicsPrimitive(engine::PrimitiveType::Sphere, gameObject()->scene());
  // Kept inactive so that the template itself never joins the physics world; copies are activated.
  primitive->SetActive(false);
  if (auto* collider = primitive->GetComponent<engine::SphereCollider>()) collider->SetIsTrigger(true);
  // Without gravity the dots do not fall away from the curve between two calls.
  primitive->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
  primitive->AddComponent<TrajectoryPrimitiveController>();
  const float s = _trajectoryRendererConfig->PrimitiveScale;
  primitive->transform()->SetLocalScale(Vector3(s, s, s));
  if (auto* renderer = primitive->GetComponent<engine::Renderer>())
    renderer->SetMaterial(_trajectoryRendererConfig->SphereMaterial);
  return primitive;
}

// Returns the index of the first dot inside the wind, skipping destroyed ones. With no such dot it
// returns the array size, which no index reaches, so the caller applies no wind.
int TrajectoryRenderer::FindFirstPoint() const {
  for (std::size_t i = 0; i < primitivesArray.size(); ++i) {
    engine::GameObject* dot = primitivesArray[i].get();
    if (dot == nullptr) continue;
    auto* flag = dot->GetComponent<TrajectoryPrimitiveController>();
    if (flag != nullptr && flag->InWindZone()) return static_cast<int>(i);
  }
  return static_cast<int>(primitivesArray.size());
}

void TrajectoryRenderer::ShowTrajectory(Vector3 origin, Vector3 velocity) {
  if (!_trajectoryRendererConfig || primitivesArray.empty()) return;
  // From this dot on, the later dots get the wind term too, whether or not their own flag is set.
  const int f = FindFirstPoint();
  const int count = static_cast<int>(primitivesArray.size());
  const float offset = _trajectoryRendererConfig->OffsetBetweenPrimitives;
  const float g = engine::Physics::gravity().y;
  WindArea* wind = _windZone.get();
  // The points are collected first and applied in a second loop, because the wind term needs the
  // old positions of two neighbours; moving dots at once would mix old and new ones.
  std::vector<Vector3> points(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Flight time of the dot: with an offset of 2, dot 5 stands at 1 s. Dot 0 is always at time 0
    // and so at the origin.
    const float t = static_cast<float>(i) * 0.1f * offset;
    Vector3 w = Vector3::zero;
    // A flag can only come from a zone, but the zone remembered may have gone; then no correction.
    if (i >= f && i != 0 && wind != nullptr && primitivesArray[i - 1] && primitivesArray[i]) {
      const Vector3 previous = primitivesArray[i - 1]->transform()->position();
      const Vector3 current = primitivesArray[i]->transform()->position();
      const Vector3 d = Vector3::Normalize(previous - current);
      const Vector3 u = Vector3::Normalize(wind->Direction());
      // Measures how far path and wind are aligned, from 0 (across) to 1 (along, either way). Wind
      // across the path counts in full and wind along it not at all: with c = 0.6, a strength of 3
      // and t = 0.5, the shift is 0.5 x 0.4 x 3 = 0.6 units.
      const float c = std::fabs(Vector3::Dot(u, d));
      w = u * (t * ((1.0f - c) * wind->Strenght()));
    }
    // The usual origin + v t + g t² / 2, with g negative for downward gravity: at t = 1, an upward
    // speed of 6 and g = -9.81 give a height of 6 - 4.905 = 1.095 above the origin. Only the
    // vertical part of gravity is used.
    points[static_cast<std::size_t>(i)] = origin + velocity * t + Vector3::up * (t * (t * g)) / 2.0f + w;
  }
  for (int j = 0; j < count; ++j)
    if (primitivesArray[j]) primitivesArray[j]->transform()->SetPosition(points[static_cast<std::size_t>(j)]);
}

// Moves the dots but leaves their flags alone; those change through the trigger callbacks.
void TrajectoryRenderer::ResetTrajectory(OnResetTrajectory) {
  for (const auto& dot : primitivesArray)
    if (dot) dot->transform()->SetPosition(kParkedPosition);
}

ENGINE_REGISTER(TrajectoryRenderer, InjectedMono)
    .Field("primitivesArray", &TrajectoryRenderer::primitivesArray)                    // built on the first frame
    .Field("_trajectoryRendererConfig", &TrajectoryRenderer::_trajectoryRendererConfig)  // required
    .Field("_windZone", &TrajectoryRenderer::_windZone);                               // found on the first frame
