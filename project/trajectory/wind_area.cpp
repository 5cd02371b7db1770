#include "project/trajectory/wind_area.h"

#include "engine/content/component_checks.h"
#include "engine/core/reflection.h"

ENGINE_REGISTER(WindArea, InjectedMono)
    .Field("strenght", &WindArea::strenght)       // strength
    .Field("_direction", &WindArea::_direction);  // world direction, not normalised

// A zone without a direction pushes nothing and its wind effect has no way to face. The push is
// direction x strength (the direction is not normalised): the ranges keep it to a wind a level can
// be played in (the levels blow with 3 to 450). A strength of 0 is a calm zone; a negative one
// blows against the direction.
ENGINE_COMPONENT_CHECK(WindArea, [](const engine::content::ComponentFields& f) {
  std::vector<engine::content::ComponentIssue> issues;
  if (f.GetVector3("_direction", engine::Vector3::zero).sqrMagnitude() < 1e-10f)
    issues.push_back({"_direction", "the wind direction is zero: the zone pushes nothing"});
  else
    engine::content::CheckLength(f, "_direction", engine::Vector3::zero, engine::content::NumberRange{0, 10},
                                 "the wind direction", issues);
  engine::content::CheckRange(f, "strenght", 0.0f, engine::content::NumberRange{-1000, 1000}, "the wind strength",
                              "", issues);
  return issues;
});
