#include "project/trajectory/wind_area.h"

#include "engine/content/component_checks.h"
#include "engine/core/reflection.h"

ENGINE_REGISTER(WindArea, InjectedMono)
    .Field("strenght", &WindArea::strenght)       // strength
    .Field("_direction", &WindArea::_direction);  // world direction, not normalised

// A zone without a direction pushes nothing and its wind effect has no way to face.
ENGINE_COMPONENT_CHECK(WindArea, [](const engine::content::ComponentFields& f) {
  std::vector<engine::content::ComponentIssue> issues;
  if (f.GetVector3("_direction", engine::Vector3::zero).sqrMagnitude() < 1e-10f)
    issues.push_back({"_direction", "the wind direction is zero: the zone pushes nothing"});
  return issues;
});
