/*
 * Recolours and reshapes existing objects to match the items chosen in the shop, and adds a hat
 * and a trail where the skin asks for them. Dress looks up the character and the cannons in the
 * scene and hands each to its own method. Those methods can run again after a new choice, so they
 * start from remembered or rebuilt state and do not add to the last look. LateUpdate then feeds
 * the trail from the projectile that DressCharacter found.
 */
#include "project/progress/look_dresser.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/line_renderer.h"
#include "engine/render/renderer.h"
#include "project/controllers/canon_controller.h"
#include "project/controllers/projectile_controller.h"
#include "project/controllers/projectile_look.h"
#include "project/progress/shop.h"

namespace {

using engine::Vector3;

// A missing child or renderer is skipped, so a model without that part keeps the rest of its look.
void Paint(engine::Transform* t, engine::Color c) {
  if (!t) return;
  if (auto* r = t->gameObject()->GetComponent<engine::MeshRenderer>()) r->material.color = c;
}

// Builds one coloured primitive from a mesh filter and a renderer alone, with no collider added.
// Position and scale are set after parenting, so they count in the parent's space.
engine::GameObject* Part(engine::Transform& parent, const char* name, engine::PrimitiveType mesh, Vector3 position,
                         Vector3 scale, engine::Color color) {
  engine::GameObject* o = engine::GameObject::Create(name, parent.gameObject()->scene());
  o->transform()->SetParent(&parent, false);
  o->transform()->SetLocalPosition(position);
  o->transform()->SetLocalScale(scale);
  o->AddComponent<engine::MeshFilter>()->mesh = mesh;
  o->AddComponent<engine::MeshRenderer>()->material.color = color;
  return o;
}

// One point is added per frame of flight, so at 60 frames a second the trail covers 0.4 seconds.
constexpr int kTrailPoints = 24;

}  // namespace

void LookDresser::Start() { Dress(); }

void LookDresser::Dress() {
  const progress::ShopCatalogue& shop = progress::ShopCatalogue::Get();
  if (auto* look = engine::FindObjectOfType<ProjectileLook>()) DressCharacter(*look->transform(), progress::Chosen(shop, progress::ShopKind::Skin));
  const progress::ShopItem& cannon = progress::Chosen(shop, progress::ShopKind::Cannon);
  for (CanonController* c : engine::FindObjectsByType<CanonController>()) DressCannon(*c->transform(), cannon);
}

void LookDresser::DressCharacter(engine::Transform& look, const progress::ShopItem& skin) {
  Paint(look.Find("Body"), skin.body);
  Paint(look.Find("Body/Band"), skin.band);
  // Eyes: round as modelled, wide (larger), sleepy (half closed: flat).
  for (const char* eye : {"Eyes/EyeL", "Eyes/EyeR"}) {
    engine::Transform* t = look.Find(eye);
    if (!t) continue;
    // The modelled scale is taken once, from the first eye found, and serves both eyes. Reading it
    // again on each call would compound the change: wide twice would give 1.3 * 1.3 = 1.69 times
    // the size.
    if (!_eyeScaleKnown) {
      _eyeScale = t->localScale();
      _eyeScaleKnown = true;
    }
    Vector3 s = _eyeScale;
    if (skin.eyes == "wide") s = s * 1.3f;
    if (skin.eyes == "sleepy") s = Vector3(s.x * 1.1f, s.y * 0.5f, s.z);
    t->SetLocalScale(s);
  }
  // The old hat is dropped with all its parts before the new one is built; for "none" the pointer
  // stays null.
  if (_hat) engine::Destroy(_hat);
  _hat = nullptr;
  if (skin.hat != "none") {
    _hat = engine::GameObject::Create("Hat", look.gameObject()->scene());
    _hat->transform()->SetParent(&look, false);
    engine::Transform& hat = *_hat->transform();
    const engine::Color c = skin.hatColor;
    if (skin.hat == "cap") {
      Part(hat, "Crown", engine::PrimitiveType::Sphere, Vector3(0, 0.42f, 0), Vector3(0.62f, 0.36f, 0.62f), c);
      Part(hat, "Peak", engine::PrimitiveType::Cylinder, Vector3(0, 0.44f, -0.28f), Vector3(0.5f, 0.02f, 0.4f), c);
    } else if (skin.hat == "top") {
      Part(hat, "Brim", engine::PrimitiveType::Cylinder, Vector3(0, 0.44f, 0), Vector3(0.78f, 0.02f, 0.78f), c);
      Part(hat, "Tube", engine::PrimitiveType::Cylinder, Vector3(0, 0.68f, 0), Vector3(0.46f, 0.24f, 0.46f), c);
    } else if (skin.hat == "crown") {
      Part(hat, "Band", engine::PrimitiveType::Cylinder, Vector3(0, 0.5f, 0), Vector3(0.52f, 0.1f, 0.52f), c);
      for (int i = 0; i < 5; ++i) {
        // Five points sit 72 degrees apart on a circle of radius 0.22.
        const float a = engine::Mathf::PI * 2.0f * static_cast<float>(i) / 5.0f;
        Part(hat, "Point", engine::PrimitiveType::Sphere, Vector3(std::cos(a) * 0.22f, 0.64f, std::sin(a) * 0.22f),
             Vector3(0.12f, 0.12f, 0.12f), c);
      }
    }
  }
  _projectile = look.GetComponentInParent<ProjectileController>();
  // Created for the first skin with a trail and reused afterwards. It is not parented to the look,
  // and its points are world positions, so the line stays where the character flew. The narrow
  // start belongs to the oldest point.
  if (skin.trail && !_trail) {
    engine::GameObject* o = engine::GameObject::Create("Trail", look.gameObject()->scene());
    _trail = o->AddComponent<engine::LineRenderer>();
    _trail->useWorldSpace = true;
    _trail->startWidth = 0.02f;
    _trail->endWidth = 0.32f;
  }
  if (_trail) {
    // A skin without a trail only switches the line off, which also makes LateUpdate return early.
    _trail->SetEnabled(skin.trail);
    engine::Color faded = skin.trailColor;
    faded.a = 0.0f;
    // Runs from transparent at the oldest point to the full colour at the newest.
    _trail->colorGradient = engine::Gradient::FromTo(faded, skin.trailColor);
    _trail->material.transparent = true;
  }
}

void LookDresser::DressCannon(engine::Transform& cannon, const progress::ShopItem& look) {
  Paint(cannon.Find("Base"), look.base);
  Paint(cannon.Find("Barrel"), look.barrel);
  Paint(cannon.Find("MuzzleRing"), look.ring);
}

void LookDresser::LateUpdate() {
  if (!_trail || !_trail->enabled() || !_projectile) return;
  // The trail follows the flight only; seated or at the finish it fades out point by point.
  const bool flying = _projectile->ProjectileStatus == ProjectileStatus::ISFLY;
  if (flying) _trailPoints.push_back(_projectile->transform()->position());
  if (!flying && !_trailPoints.empty()) _trailPoints.erase(_trailPoints.begin());
  // At most one point is added per frame, so removing one is enough to hold the limit.
  if (_trailPoints.size() > static_cast<std::size_t>(kTrailPoints)) _trailPoints.erase(_trailPoints.begin());
  // Also called with an empty list, which clears the last of the line after a landing.
  _trail->SetPositions(_trailPoints);
}

ENGINE_REGISTER(LookDresser, engine::Component);
