// The injection sample (content/samples/injection.json): keys sampled by the scene's InputSystem
// move the self-moving player and, through PlayerMoveController, the scene's PlayerSingle; GetBody
// proves the Get marker.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/transform.h"
#include "tests/support/content_scene.h"

using engine::Vector3;

namespace {

struct Keys {
  const char* name;
  const char* first;
  const char* second;
  Vector3 moved;  // after the keys were held for one second
};
void PrintTo(const Keys& c, std::ostream* os) { *os << c.name; }

class InjectionSample : public testing::TestWithParam<Keys> {};

TEST_P(InjectionSample, HeldKeysMoveBothPlayersOneUnitPerSecondWithoutErrors) {
  level_run::LevelRun run;
  // Held in frames 10 .. 69: exactly one second at 60 frames per second.
  run.SetInput(std::string(R"({"events": [{"frames": [10, 70], "key": ")") + GetParam().first +
               R"(", "action": "hold"}, {"frames": [10, 70], "key": ")" + GetParam().second +
               R"(", "action": "hold"}]})");
  ASSERT_TRUE(content_scene::Load("content/samples/injection.json"));
  engine::GameObject* single = content_scene::Find("Player");
  engine::GameObject* self = content_scene::Find("SelfMovingPlayer");
  ASSERT_NE(single, nullptr);
  ASSERT_NE(self, nullptr);
  const Vector3 singleStart = single->transform()->position();
  const Vector3 selfStart = self->transform()->position();

  run.RunFrames(120);

  level_run::ExpectNear(single->transform()->position() - singleStart, GetParam().moved, 1e-3f);
  level_run::ExpectNear(self->transform()->position() - selfStart, GetParam().moved, 1e-3f);
  EXPECT_EQ(run.Count("SAMPLES: GetBody found the body of \"Player\""), 1);
  EXPECT_TRUE(content_scene::Errors(run).empty()) << content_scene::Errors(run).front();
}

INSTANTIATE_TEST_SUITE_P(Keys, InjectionSample,
                         testing::Values(Keys{"UpAndRight", "W", "D", Vector3(1, 1, 0)},
                                         Keys{"UpAndDownCancel", "W", "S", Vector3(0, 0, 0)},
                                         Keys{"LeftAndDown", "A", "S", Vector3(-1, -1, 0)}),
                         [](const testing::TestParamInfo<Keys>& info) { return std::string(info.param.name); });

}  // namespace
