// A recorded session replays to the same input and the same clock, frame for frame: a window-like
// platform with uneven frame times and presses and releases within one frame is recorded, and the
// recording is run on the headless platform.
#include "engine/platform/recording_platform.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scripted_input.h"
#include "engine/core/time.h"
#include "engine/platform/headless_platform.h"
#include "tests/support/test_scenes.h"

namespace engine {
namespace {

// Stands in for a window: its own frame times and, each frame, events fed straight into InputFeed.
class FakeWindow : public IPlatform {
 public:
  std::vector<double> steps;                                   // per frame
  std::vector<std::function<void()>> events;                   // per frame
  void PumpEvents() override {
    InputFeed::BeginSample();
    if (frame_ < events.size() && events[frame_]) events[frame_]();
    InputFeed::EndSample(static_cast<float>(steps[frame_]));
    ++frame_;
  }
  double NextFrameTime(int) override { return steps[frame_]; }
  void Present() override {}
  bool QuitRequested() const override { return frame_ >= steps.size(); }
  bool IsHeadless() const override { return false; }

 private:
  std::size_t frame_ = 0;
};

struct Seen {
  float x, y;
  bool down, up, held, cancelled, keyDown, keyUp, key;
  double time;
  friend bool operator==(const Seen&, const Seen&) = default;
};

std::vector<Seen> Play(IPlatform& platform) {
  Engine::Reset();
  InputFeed::Reset();
  Engine::SetPlatform(&platform);
  std::vector<Seen> seen;
  const int hook = Engine::AddFrameStartHook([&] {
    const Vector3 p = Input::mousePosition();
    seen.push_back({p.x, p.y, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0), Input::GetMouseButton(0),
                    Input::GetMouseButtonCancelled(0), Input::GetKeyDown(KeyCode::R), Input::GetKeyUp(KeyCode::R),
                    Input::GetKey(KeyCode::R),
                    Time::timeAsDouble()});
  });
  Engine::Run();
  Engine::RemoveHook(hook);
  Engine::SetPlatform(nullptr);
  Engine::Reset();
  Application::ClearQuitRequest();
  return seen;
}

TEST(RecordingPlatform, ARecordedWindowSessionReplaysHeadlessFrameForFrame) {
  test_support::TempDir dir;
  const std::string file = dir.path() + "/session.json";
  auto window = std::make_unique<FakeWindow>();
  window->steps = {1.0 / 60, 0.0171234567, 0.0163, 1.0 / 60, 0.0412, 0.0169, 1.0 / 60, 1.0 / 60, 1.0 / 60};
  window->events = {
      [] { InputFeed::PointerMove(10.25f, 20.5f); },
      [] {  // a tap within one frame
        InputFeed::PointerDown(0);
        InputFeed::PointerUp(0);
      },
      [] {
        InputFeed::PointerMove(100.125f, 300.75f);
        InputFeed::PointerDown(0);
      },
      [] {  // released and pressed again within one frame: still held
        InputFeed::PointerUp(0);
        InputFeed::PointerDown(0);
        InputFeed::KeyDown(KeyCode::R);
      },
      [] { InputFeed::PointerMove(101.0f, 299.0f); },
      [] {
        InputFeed::PointerUp(0);
        InputFeed::KeyUp(KeyCode::R);
      },
      [] { InputFeed::PointerDown(0); },
      [] { InputFeed::PointerCancel(0); },  // the touch taken away: no release
      {},
  };
  std::vector<Seen> live;
  {
    RecordingPlatform recording(std::move(window), file);
    live = Play(recording);
    ASSERT_TRUE(recording.Write());
  }
  ASSERT_EQ(live.size(), 9u);

  auto timeline = std::make_unique<ScriptedInput>(ScriptedInput::Load(file));
  EXPECT_FALSE(timeline->FrameSeconds(1).has_value());  // the fixed 1/60 s is not written
  ASSERT_TRUE(timeline->FrameSeconds(2).has_value());
  EXPECT_EQ(*timeline->FrameSeconds(2), 0.0171234567);  // exactly the double the window gave
  HeadlessPlatform headless;
  headless.SetInputSource(std::move(timeline));
  headless.SetFrameLimit(9);
  const std::vector<Seen> replayed = Play(headless);
  ASSERT_EQ(replayed.size(), live.size());
  for (std::size_t i = 0; i < live.size(); ++i) EXPECT_EQ(replayed[i], live[i]) << "frame " << i + 1;
  EXPECT_TRUE(live[1].down && live[1].up && !live[1].held);
  EXPECT_TRUE(live[3].down && live[3].up && live[3].held);
  EXPECT_TRUE(live[7].cancelled && !live[7].up && !live[7].held);
}

}  // namespace
}  // namespace engine
