// The signal sample (content/samples/signal.json): InputSignalSystem fires InputSignalData while
// W, A, S or D is held and PlayerSignalController moves by the records.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/transform.h"
#include "template/di/mono_di.h"
#include "template/signal/signal_records.h"
#include "tests/support/content_scene.h"

using engine::Vector3;

namespace {

TEST(SignalSample, WAndDHeldForOneSecondMoveTheSignalPlayerByOneOneAndOneRecordPerHeldFrame) {
  level_run::LevelRun run;
  run.SetInput(R"({"events": [{"frames": [10, 70], "key": "W", "action": "hold"},
                              {"frames": [10, 70], "key": "D", "action": "hold"},
                              {"frames": [80, 90], "key": "Space", "action": "hold"}]})");
  ASSERT_TRUE(content_scene::Load("content/samples/signal.json"));
  engine::GameObject* player = content_scene::Find("SignalPlayer");
  ASSERT_NE(player, nullptr);
  ASSERT_NE(MonoDI::Instance(), nullptr);
  int records = 0;
  MonoDI::Instance()->signalBus()->Sub<InputSignalData>(player, [&records](InputSignalData d) {
    ++records;
    EXPECT_TRUE(d.IsUp && d.IsRight && !d.IsDown && !d.IsLeft);
  });
  const Vector3 start = player->transform()->position();

  run.RunFrames(120);

  level_run::ExpectNear(player->transform()->position() - start, Vector3(1, 1, 0), 1e-3f);
  // One record per held frame; none while only another key (Space) is held.
  EXPECT_EQ(records, 60);
  EXPECT_TRUE(content_scene::Errors(run).empty()) << content_scene::Errors(run).front();
}

}  // namespace
