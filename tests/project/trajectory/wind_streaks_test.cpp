// Wind streaks: in every shipped wind zone they stay inside the zone and run along its wind.

#include "project/trajectory/wind_streaks.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "project/trajectory/wind_area.h"
#include "tests/support/level_run.h"

using engine::Vector3;

namespace {

TEST(WindStreaks, StayInsideTheirZoneAndRunAlongTheWindAtEveryMoment) {
  level_run::LevelRun run;
  int zones = 0;
  for (int level = 1; level < engine::SceneManager::sceneCountInBuildSettings(); ++level) {
    ASSERT_TRUE(run.LoadLevel(level));
    run.RunFrames(2);
    for (WindStreaks* s : engine::FindObjectsByType<WindStreaks>()) {
      if (s->gameObject()->scene() != engine::SceneManager::GetActiveScene()) continue;  // the hidden copy
      ++zones;
      const Vector3 scale = s->transform()->lossyScale();
      const Vector3 size = s->GetComponent<engine::BoxCollider>()->size();
      const Vector3 c = s->transform()->position(), half = Vector3::Scale(size, scale) * 0.5f;
      const Vector3 wind = Vector3::Normalize(Vector3(s->GetComponent<WindArea>()->Direction().x,
                                                      s->GetComponent<WindArea>()->Direction().y, 0));
      int drawn = 0;
      for (int i = 0; i < s->_count; ++i) {
        for (float t = 0; t < 3.0f; t += 0.05f) {
          Vector3 tail, head;
          if (!s->StreakAt(i, t, tail, head)) continue;
          ++drawn;
          for (Vector3 p : {tail, head}) {
            EXPECT_LE(std::fabs(p.x - c.x), half.x + 1e-3f) << s->name() << " streak " << i << " at " << t;
            EXPECT_LE(std::fabs(p.y - c.y), half.y + 1e-3f) << s->name() << " streak " << i << " at " << t;
          }
          EXPECT_GT(Vector3::Dot(Vector3::Normalize(head - tail), wind), 0.999f) << s->name() << " streak " << i;
        }
      }
      EXPECT_GT(drawn, s->_count * 20) << s->name() << ": streaks are hardly ever drawn";
    }
  }
  EXPECT_GT(zones, 0) << "no shipped level has a wind zone with streaks";
}

TEST(WindStreaks, ALaneThatMissesTheBoxIsEmpty) {
  float a = 0, b = 0;
  EXPECT_FALSE(WindStreaks::Clip({0, 5, 0}, {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, a, b));
  ASSERT_TRUE(WindStreaks::Clip({0, 0.5f, 0}, {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, a, b));
  EXPECT_FLOAT_EQ(a, -1);
  EXPECT_FLOAT_EQ(b, 1);
}

}  // namespace
