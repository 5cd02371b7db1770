// The content checks of the colliders' surface materials. engine/physics cannot name the content
// checks, so they stand in this module, which links both.
#include <cmath>
#include <vector>

#include "engine/content/component_checks.h"
#include "engine/physics/collider.h"

namespace engine::content {
namespace {

// Friction and restitution of one collider entry: a contact multiplies both sides' values, and
// Bullet clamps the product of the frictions to 10, so a friction above 10 means nothing more; a
// restitution above 1 gives a bounce more speed than the impact had.
std::vector<ComponentIssue> MaterialIssues(const ComponentFields& f) {
  std::vector<ComponentIssue> issues;
  const float friction = f.GetFloat("friction", Collider::kDefaultFriction);
  if (!(friction >= 0.0f && friction <= 10.0f))
    issues.push_back({"friction", "friction must be between 0 (ice: no friction) and 10; the default is 0.5"});
  const float restitution = f.GetFloat("restitution", Collider::kDefaultRestitution);
  if (!(restitution >= 0.0f && restitution <= 1.0f))
    issues.push_back({"restitution", "restitution must be between 0 (no bounce, the default) and 1 (a bounce as "
                                     "fast as the impact)"});
  return issues;
}

}  // namespace

ENGINE_COMPONENT_CHECK(BoxCollider, MaterialIssues);
ENGINE_COMPONENT_CHECK(SphereCollider, MaterialIssues);

}  // namespace engine::content
