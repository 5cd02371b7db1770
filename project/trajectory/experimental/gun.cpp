#include "project/trajectory/experimental/gun.h"

#include <cmath>

#include "engine/core/input.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "project/trajectory/experimental/trajectory_renderer_advanced.h"

using engine::Vector3;

void Gun::Start() { mainCamera = engine::Camera::main(); }

void Gun::Update() {
  if (!mainCamera) mainCamera = engine::Camera::main();
  if (!mainCamera) return;
  const engine::Ray ray = mainCamera->ScreenPointToRay(engine::Input::mousePosition());
  const Vector3 gunPosition = transform()->position();
  const Vector3 normal(0, 0, -1);
  // Signed distance along the ray to the gun's plane (negative when the plane is behind the ray's
  // origin); a ray parallel to the plane reports 0, so the aim point is the ray's origin.
  const float denom = Vector3::Dot(normal, ray.direction);
  float distance = 0.0f;
  if (std::fabs(denom) > 1e-6f) {
    distance = Vector3::Dot(normal, gunPosition - ray.origin) / denom;
  }
  const Vector3 point = ray.origin + ray.direction * distance;
  const Vector3 v = (point - gunPosition) * Power;
  _aim = v;
  if (v.sqrMagnitude() > 1e-10f) transform()->SetRotation(engine::Quaternion::LookRotation(v, Vector3::up));
  if (Trajectory) Trajectory->ShowTrajectory(gunPosition, v);
  if (engine::Input::GetMouseButtonDown(0) && BulletPrefab) {
    engine::GameObject* bullet = engine::Instantiate(BulletPrefab, gunPosition, engine::Quaternion::identity);
    if (bullet != nullptr) {
      if (auto* body = bullet->GetComponent<engine::Rigidbody>()) {
        body->AddForce(v, engine::ForceMode::VelocityChange);
        // Without this the next preview would carry the bullet 9.8 s ahead and leave it there.
        if (Trajectory) Trajectory->AddBody(body);
      }
    }
  }
}

ENGINE_REGISTER(Gun, engine::Component)
    .Field("BulletPrefab", &Gun::BulletPrefab)  // required
    .Field("Power", &Gun::Power)                // 100
    .Field("Trajectory", &Gun::Trajectory)      // the preview
    .Field("mainCamera", &Gun::mainCamera);     // taken on the first frame
