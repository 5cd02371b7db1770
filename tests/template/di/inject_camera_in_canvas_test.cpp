/*
 * Checks that InjectCameraInCanvas hands the scene's camera to the canvas on its own object, and
 * that this happens in the first frame and not during the load. The camera comes from a
 * CameraHandler elsewhere in the scene.
 */
#include "template/di/inject_camera_in_canvas.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "template/di/camera_handler.h"
#include "template/di/mono_di.h"
#include "template/levels/scene_progression.h"
#include "tests/support/test_scenes.h"
#include "tests/support/engine_test.h"

namespace {

using test_support::MakeObject;

class InjectCameraInCanvasTest : public test_support::EngineTest {};

TEST_F(InjectCameraInCanvasTest, GivesTheCanvasTheSceneCameraOfferedByTheSingleCameraHandler) {
  engine::Camera* camera = nullptr;
  engine::Canvas* canvas = nullptr;
  CameraHandler* handler = nullptr;
  test_support::UseScenes({[&](engine::Scene& s) {
    engine::GameObject* root = MakeObject(s, "System");
    root->AddComponent<MonoDI>();
    root->AddComponent<SceneProgression>();
    engine::GameObject* cam = MakeObject(s, "Main Camera");
    camera = cam->AddComponent<engine::Camera>();
    // Stands outside the system root, on the camera's own object. Its Camera field is already
    // filled after the load, before a frame has run.
    handler = cam->AddComponent<CameraHandler>();
    engine::GameObject* ui = MakeObject(s, "Canvas");
    canvas = ui->AddComponent<engine::Canvas>();
    ui->AddComponent<InjectCameraInCanvas>();
  }});
  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate(0));
  EXPECT_EQ(handler->Camera.get(), camera);
  EXPECT_EQ(canvas->worldCamera.get(), nullptr) << "set in OnSyncStart, on the container's first frame";
  // One frame is enough, as the container makes its start calls in it.
  engine::Engine::RunFrame();
  EXPECT_EQ(canvas->worldCamera.get(), camera);
}

}  // namespace
