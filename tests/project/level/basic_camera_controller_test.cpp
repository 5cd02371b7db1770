// BasicCameraController: a camera looking straight down moves opposite to the drag, in the
// horizontal plane, at Speed units per second; a held, still pointer does not move it.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "project/level/basic_camera_controller.h"
#include "tests/support/level_run.h"

using engine::Vector3;

namespace {

struct Drag {
  const char* name;
  const char* script;
  Vector3 perSecond;  // motion per second of drag
  int screenWidth = 0, screenHeight = 0;  // 0: the headless default
};
void PrintTo(const Drag& c, std::ostream* os) { *os << c.name; }

class CameraDrag : public testing::TestWithParam<Drag> {};

TEST_P(CameraDrag, MovesAgainstTheDragAtConstantSpeed) {
  level_run::LevelRun run;
  run.SetInput(GetParam().script);
  if (GetParam().screenWidth > 0) engine::InputFeed::SetScreenSize(GetParam().screenWidth, GetParam().screenHeight);
  run.RunFrames(1);
  engine::GameObject* cam = engine::GameObject::Create("Cam");
  cam->transform()->SetPosition(Vector3(0, 10, 0));
  cam->transform()->SetRotation(engine::Quaternion::Euler(90, 0, 0));
  ASSERT_NEAR(cam->transform()->right().x, 1.0f, 1e-5f);
  ASSERT_NEAR(cam->transform()->up().z, 1.0f, 1e-5f);
  auto* controller = cam->AddComponent<BasicCameraController>();
  controller->Speed = 3;
  // The drag runs from frame 10 (press) to frame 70 (release): 60 frames with the button held;
  // the first of them (the press) has no motion yet.
  run.RunFrames(80);
  const Vector3 moved = cam->transform()->position() - Vector3(0, 10, 0);
  level_run::ExpectNear(moved, GetParam().perSecond * (3.0f * 59.0f / 60.0f), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, CameraDrag,
    testing::Values(
        Drag{"RightMovesTowardsMinusX",
             R"({"events": [{"frames": [10, 70], "pointer": "drag", "from": [100, 400], "to": [400, 400]}]})", {-1, 0, 0}},
        Drag{"UpMovesTowardsMinusZ",
             R"({"events": [{"frames": [10, 70], "pointer": "drag", "from": [270, 100], "to": [270, 700]}]})", {0, 0, -1}},
        // The input layer keeps the screen at least one pixel wide and high; the pointer may leave it.
        Drag{"OnePixelWideScreen",
             R"({"events": [{"frames": [10, 70], "pointer": "drag", "from": [0, 400], "to": [30, 400]}]})", {-1, 0, 0}, 1, 800},
        Drag{"OnePixelHighScreen",
             R"({"events": [{"frames": [10, 70], "pointer": "drag", "from": [270, 0], "to": [270, 30]}]})", {0, 0, -1}, 540, 1},
        Drag{"StillPointerStaysPut", R"({"events": [{"frame": 10, "pointer": "down", "x": 200, "y": 200},
                            {"frame": 70, "pointer": "up", "x": 200, "y": 200}]})", {0, 0, 0}}),
    [](const testing::TestParamInfo<Drag>& info) { return std::string(info.param.name); });

// A camera looking straight down with the controller, added once `frames` have run.
BasicCameraController* AddCamera(level_run::LevelRun& run, int frames) {
  run.RunFrames(frames);
  engine::GameObject* cam = engine::GameObject::Create("Cam");
  cam->transform()->SetPosition(Vector3(0, 10, 0));
  cam->transform()->SetRotation(engine::Quaternion::Euler(90, 0, 0));
  auto* controller = cam->AddComponent<BasicCameraController>();
  controller->Speed = 3;
  return controller;
}

// A button already held when the controller starts is a still pointer until it moves.
TEST(CameraHeldAtStart, StaysPutWhileTheHeldPointerDoesNotMove) {
  level_run::LevelRun run;
  run.SetInput(R"({"events": [{"frame": 1, "pointer": "down", "x": 400, "y": 700},
                            {"frame": 40, "pointer": "up", "x": 400, "y": 700}]})");
  BasicCameraController* controller = AddCamera(run, 5);
  run.RunFrames(20);
  level_run::ExpectNear(controller->transform()->position(), Vector3(0, 10, 0));
}

// A tilted camera pans in the horizontal plane only: an upward drag along its tilted up axis moves
// it towards -z at Speed, never changing its height.
TEST(CameraTilted, StaysAtItsHeight) {
  level_run::LevelRun run;
  run.SetInput(R"({"events": [{"frames": [10, 70], "pointer": "drag", "from": [270, 100], "to": [270, 700]}]})");
  run.RunFrames(1);
  engine::GameObject* cam = engine::GameObject::Create("Cam");
  cam->transform()->SetPosition(Vector3(0, 10, 0));
  cam->transform()->SetRotation(engine::Quaternion::Euler(50, 0, 0));
  ASSERT_GT(std::abs(cam->transform()->up().y), 0.5f);
  cam->AddComponent<BasicCameraController>()->Speed = 3;
  run.RunFrames(80);
  level_run::ExpectNear(cam->transform()->position(), Vector3(0, 10, -3.0f * 59.0f / 60.0f), 1e-3f);
}

// The camera follows the pointer's motion of each frame: once the pointer stops, it stops too, even
// with the button still held far from where it was pressed.
TEST(CameraStops, WhenThePointerStopsWithTheButtonHeld) {
  std::string script = R"({"events": [{"frame": 10, "pointer": "down", "x": 100, "y": 400})";
  for (int f = 11; f <= 40; ++f)
    script += R"(, {"frame": )" + std::to_string(f) + R"(, "pointer": "move", "x": )" + std::to_string(100 + 10 * (f - 10)) +
              R"(, "y": 400})";
  script += R"(, {"frame": 70, "pointer": "up", "x": 400, "y": 400}]})";
  level_run::LevelRun run;
  run.SetInput(script);
  BasicCameraController* controller = AddCamera(run, 1);
  run.RunFrames(80);
  level_run::ExpectNear(controller->transform()->position(), Vector3(-3.0f * 30.0f / 60.0f, 10, 0), 1e-3f);
}

}  // namespace
