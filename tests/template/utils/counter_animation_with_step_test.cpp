/*
 * Steps a counter by hand and checks the label text after each step, the exact stop at the end
 * value and the number of tick sounds. The counter writes its start value to the label on
 * creation; each UpdateStep then moves it, and a finished counter returns false. The label and the
 * formatter are optional: the tests also pass null for them or destroy the label midway.
 */
#include "template/utils/counter_animation_with_step.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "tests/support/engine_test.h"
#include "tests/support/loopback_audio.h"

namespace {

struct CountCase {
  const char* name;
  int start, end, step;
  std::vector<std::string> shown;  // the label after creation, then after each step
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class Counter : public test_support::EngineTestWithParam<CountCase> {};

TEST_P(Counter, CountsInStepsAndStopsExactlyAtTheEnd) {
  const CountCase& c = GetParam();
  auto* label = engine::GameObject::Create("Label")->AddComponent<engine::Text>();
  CounterAnimationWithStep counter(c.start, c.end, c.step, [](int v) { return "$" + std::to_string(v); }, label);
  std::vector<std::string> shown{label->GetText()};
  for (int guard = 0; guard < 10 && counter.UpdateStep(); ++guard) shown.push_back(label->GetText());
  // Adds the final text when the step that wrote it returned false and so ended the loop before
  // the push. AlreadyThere needs no push, since "$7" is already the end.
  if (shown.back() != "$" + std::to_string(c.end)) shown.push_back(label->GetText());
  EXPECT_EQ(shown, c.shown);
  EXPECT_TRUE(counter.IsFinished());
  EXPECT_FALSE(counter.UpdateStep());
}

// The step is a size and the direction comes from start and end: 100 to 40 by 30 gives 70, then
// 40. In WholeIntRange INT_MIN + INT_MAX is -1 and the next step gives INT_MAX - 1; one more full
// step would overflow int, so the last one moves by 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, Counter,
    ::testing::Values(CountCase{"Up", 0, 200, 50, {"$0", "$50", "$100", "$150", "$200"}},
                      CountCase{"UpWithRemainder", 0, 120, 50, {"$0", "$50", "$100", "$120"}},
                      CountCase{"DownWithPositiveStep", 100, 40, 30, {"$100", "$70", "$40"}},
                      CountCase{"ZeroStepJumps", 5, 500, 0, {"$5", "$500"}},
                      CountCase{"AlreadyThere", 7, 7, 3, {"$7"}},
                      CountCase{"WholeIntRange", INT_MIN, INT_MAX, INT_MAX,
                                {"$" + std::to_string(INT_MIN), "$-1", "$" + std::to_string(INT_MAX - 1),
                                 "$" + std::to_string(INT_MAX)}}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

class CounterLabelTest : public test_support::EngineTest {};

TEST_F(CounterLabelTest, DestroyedLabelIsSkipped) {
  auto* label = engine::GameObject::Create("Label")->AddComponent<engine::Text>();
  // Without a formatter the label shows the plain number.
  CounterAnimationWithStep counter(0, 10, 5, nullptr, label);
  EXPECT_EQ(label->GetText(), "0");
  engine::Engine::Reset();  // the label is gone
  // The count goes on without its label: 0 + 5 = 5, with 10 still ahead.
  EXPECT_TRUE(counter.UpdateStep());
  EXPECT_EQ(counter.Current(), 5);
}

}  // namespace

namespace {

class CounterSound : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    ASSERT_TRUE(engine::Audio::isOpen());
  }
  // Built together with the fixture, so it exists before SetUp checks that audio is open.
  test_support::LoopbackAudio audio;
};

TEST_F(CounterSound, TicksOnEveryNthStepAndOnTheLast) {
  auto* tick = engine::GameObject::Create("Tick")->AddComponent<engine::AudioSource>();
  tick->clip = "content/audio/count_tick.ogg";
  CounterAnimationWithStep counter(0, 100, 10, nullptr, nullptr);
  counter.SetStepSound(tick, 3);
  while (counter.UpdateStep()) {
  }
  // Ten steps in one frame: the 3rd, 6th, 9th and the last (10th) each asked for a tick.
  EXPECT_EQ(engine::Audio::voicesInUse(), 4);
  EXPECT_FALSE(counter.UpdateStep());
  EXPECT_EQ(engine::Audio::voicesInUse(), 4) << "a finished count is silent";
}

}  // namespace
