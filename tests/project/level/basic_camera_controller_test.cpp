// BasicCameraController: a camera looking straight down moves opposite to the drag, in the
// horizontal plane, at Speed units per second; a held, still pointer does not move it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "project/level/basic_camera_controller.h"
#include "tests/support/level_run.h"

using engine::Vector3;

namespace {

struct Drag {
  const char* name;
  const char* script;
  Vector3 perSecond;  // motion per second of drag
};
void PrintTo(const Drag& c, std::ostream* os) { *os << c.name; }

class CameraDrag : public testing::TestWithParam<Drag> {};

TEST_P(CameraDrag, MovesAgainstTheDragAtConstantSpeed) {
  level_run::LevelRun run;
  run.SetInput(GetParam().script);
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

}  // namespace
