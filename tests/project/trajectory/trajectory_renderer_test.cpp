// Trajectory dots: the closed-form arc for a table of launches, the wind correction from the first
// dot in wind on, parking on OnResetTrajectory (also on a real catch in level 1), and the dots'
// set-up.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "project/trajectory/trajectory_dots_demo.h"
#include "project/trajectory/trajectory_primitive_controller.h"
#include "project/trajectory/trajectory_renderer.h"
#include "project/trajectory/trajectory_renderer_config.h"
#include "project/trajectory/wind_area.h"
#include "template/di/mono_di.h"
#include "tests/support/level_run.h"
#include "tests/support/test_scenes.h"

using engine::Vector3;

namespace {

struct Wind {
  Vector3 position;
  Vector3 scale;
  Vector3 direction;
  float strength;
};

// A scene with a container, the dots and optionally one wind zone; physics stepped automatically.
class Dots : public testing::Test {
 protected:
  // `edit` changes the config and the renderer as the level file would, before their first frame.
  using Edit = std::function<void(engine::Scene&, TrajectoryRendererConfig&, TrajectoryRenderer&)>;
  void Open(int count, float offset, const Wind* wind = nullptr, Edit edit = nullptr) {
    run.SetInput(R"({"events": []})");
    engine::Physics::SetAutoSimulation(true);
    const Wind w = wind != nullptr ? *wind : Wind{};
    const bool withWind = wind != nullptr;
    test_support::UseScenes({[=](engine::Scene& scene) {
      engine::GameObject* root = test_support::MakeObject(scene, "SystemRoot");
      root->AddComponent<MonoDI>();
      auto* config = root->AddComponent<TrajectoryRendererConfig>();
      config->PrimitiveCount = count;
      config->OffsetBetweenPrimitives = offset;
      auto* renderer = root->AddComponent<TrajectoryRenderer>();
      renderer->_trajectoryRendererConfig = config;
      if (edit) edit(scene, *config, *renderer);
      if (withWind) {
        engine::GameObject* zone = test_support::MakeObject(scene, "Zone");
        zone->SetTag("WindZone");
        zone->transform()->SetPosition(w.position);
        zone->transform()->SetLocalScale(w.scale);
        zone->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
        auto* area = zone->AddComponent<WindArea>();
        area->_direction = w.direction;
        area->strenght = w.strength;
      }
    }});
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate(0));
    run.RunFrames(1);
    renderer = engine::FindObjectOfType<TrajectoryRenderer>();
    ASSERT_NE(renderer, nullptr);
  }
  Vector3 Dot(int i) const { return renderer->primitivesArray[static_cast<std::size_t>(i)]->transform()->position(); }
  // Shows the arc, then lets a few physics steps set the dots' wind flags; returns where the dots
  // were placed (the positions the next ShowTrajectory corrects from).
  std::vector<Vector3> ShowAndSettle(Vector3 origin, Vector3 velocity) {
    renderer->ShowTrajectory(origin, velocity);
    std::vector<Vector3> placed;
    for (int i = 0; i < static_cast<int>(renderer->primitivesArray.size()); ++i) placed.push_back(Dot(i));
    run.RunFrames(3);  // the flags follow the physics steps
    return placed;
  }
  void TearDown() override { engine::Physics::SetGravity(Vector3(0, -9.81f, 0)); }

  level_run::LevelRun run;
  TrajectoryRenderer* renderer = nullptr;
};

// The ballistic closed form the dots must follow.
Vector3 Arc(Vector3 origin, Vector3 velocity, float g, float t) {
  return Vector3(origin.x + velocity.x * t, origin.y + velocity.y * t + 0.5f * g * t * t, origin.z + velocity.z * t);
}

struct Launch {
  const char* name;
  Vector3 origin;
  Vector3 velocity;
  float offset;
  float gravity;
  int count;
};
void PrintTo(const Launch& c, std::ostream* os) { *os << c.name; }

class DotArc : public Dots, public testing::WithParamInterface<Launch> {};

TEST_P(DotArc, EveryDotLiesOnTheClosedFormArcAtItsFlightTime) {
  const Launch l = GetParam();
  Open(l.count, l.offset);
  engine::Physics::SetGravity(Vector3(0, l.gravity, 0));
  renderer->ShowTrajectory(l.origin, l.velocity);
  ASSERT_EQ(static_cast<int>(renderer->primitivesArray.size()), l.count);
  for (int i = 0; i < l.count; ++i) {
    const float t = static_cast<float>(i) * 0.1f * l.offset;
    level_run::ExpectNear(Dot(i), Arc(l.origin, l.velocity, l.gravity, t), 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Launches, DotArc,
    testing::Values(Launch{"TenthsOfASecondApart", {0, 0, 0}, {1, 2, 0}, 1.0f, -9.81f, 5},  // y = 2t - 4.905 t^2
                    Launch{"VelocityZIsKept", {3, -1, 2}, {-4, 7, 1.5f}, 1.0f, -9.81f, 8},
                    Launch{"SpacingScalesTheTime", {0, 5, 0}, {6, 0, 0}, 2.5f, -9.81f, 6},  // 0.25 s apart
                    Launch{"PhysicsGravityIsRead", {0, 0, 0}, {2, 3, 0}, 1.0f, -20.0f, 4},
                    Launch{"OneDotSitsAtTheOrigin", {1, 1, 1}, {0, 0, 0}, 0.5f, -9.81f, 1}),
    [](const testing::TestParamInfo<Launch>& info) { return std::string(info.param.name); });

TEST_F(Dots, DotsWaitUnderTheirParentAndParkOnResetTrajectory) {
  Open(5, 1.0f);
  ASSERT_NE(renderer->parent(), nullptr);
  EXPECT_EQ(renderer->parent()->name(), "TrajectoryPrimitivesParent");
  EXPECT_EQ(renderer->parent()->childCount(), 5);
  EXPECT_EQ(renderer->parent()->GetComponent<engine::Collider>(), nullptr);
  for (int i = 0; i < 5; ++i) {
    level_run::ExpectNear(Dot(i), Vector3(100, 100, 100));
    engine::GameObject* dot = renderer->primitivesArray[static_cast<std::size_t>(i)].get();
    EXPECT_EQ(dot->transform()->parent(), renderer->parent()->transform());
    ASSERT_NE(dot->GetComponent<engine::SphereCollider>(), nullptr);
    EXPECT_TRUE(dot->GetComponent<engine::SphereCollider>()->isTrigger());
    EXPECT_FALSE(dot->GetComponent<engine::Rigidbody>()->useGravity());
    EXPECT_NEAR(dot->transform()->localScale().x, 0.1f, 1e-6f);
  }
  MonoDI::Instance()->signalBus()->Fire(OnResetTrajectory{});
  for (int i = 0; i < 5; ++i) level_run::ExpectNear(Dot(i), Vector3(0, 100, 0));

  renderer->ShowTrajectory(Vector3(0, 0, 0), Vector3(1, 2, 0));
  MonoDI::Instance()->signalBus()->Fire(OnResetTrajectory{});
  for (int i = 0; i < 5; ++i) level_run::ExpectNear(Dot(i), Vector3(0, 100, 0));
  // Only the dots and their parent were made: the template is gone at the end of its frame.
  run.RunFrames(1);
  int spheres = 0;
  for (auto* c : engine::FindObjectsByType<TrajectoryPrimitiveController>(true)) spheres += c != nullptr;
  EXPECT_EQ(spheres, 5);
}

TEST_F(Dots, WithoutAFlaggedDotThereIsNoCorrection) {
  const Wind wind{{50, 50, 0}, {2, 2, 2}, {1, 0, 0}, 5};
  Open(6, 1.0f, &wind);
  renderer->ShowTrajectory(Vector3(0, 0, 0), Vector3(3, 4, 0));
  run.RunFrames(3);
  renderer->ShowTrajectory(Vector3(0, 0, 0), Vector3(3, 4, 0));
  for (int i = 0; i < 6; ++i) level_run::ExpectNear(Dot(i), Arc({0, 0, 0}, {3, 4, 0}, -9.81f, 0.1f * i), 1e-4f);
}

// Expected positions of a second call: dots before the first flagged one on the arc; from it on,
// the arc plus the wind along u scaled by flight time and by how much the previous dots' chord
// runs across the wind.
std::vector<Vector3> Corrected(const std::vector<Vector3>& before, int first, Vector3 origin, Vector3 velocity,
                               Vector3 windDir, float strength) {
  std::vector<Vector3> out;
  const Vector3 u = windDir.normalized();
  for (int i = 0; i < static_cast<int>(before.size()); ++i) {
    const float t = 0.1f * static_cast<float>(i);
    Vector3 p = Arc(origin, velocity, -9.81f, t);
    if (i >= first && i > 0) {
      const Vector3 d = (before[i - 1] - before[i]).normalized();
      const float c = std::fabs(Vector3::Dot(u, d));
      p = p + u * (t * (1.0f - c) * strength);
    }
    out.push_back(p);
  }
  return out;
}

TEST_F(Dots, FromTheFirstDotInWindOnEveryDotIsPushedAcrossTheArc) {
  // The zone covers x >= 1 of an arc launched along +x: dots 0..2 (x = 0, 0.4, 0.8) are outside.
  const Wind wind{{6, 0, 0}, {10, 20, 4}, {0, 2, 0}, 3};
  Open(8, 1.0f, &wind);
  const Vector3 v(4, 1, 0);
  const std::vector<Vector3> before = ShowAndSettle(Vector3(0, 0, 0), v);
  for (int i = 0; i < 8; ++i) {
    const bool inWind = before[i].x > 1.0f;
    EXPECT_EQ(renderer->primitivesArray[i]->GetComponent<TrajectoryPrimitiveController>()->InWindZone(), inWind) << i;
  }
  renderer->ShowTrajectory(Vector3(0, 0, 0), v);
  const std::vector<Vector3> expected = Corrected(before, 3, Vector3(0, 0, 0), v, wind.direction, wind.strength);
  for (int i = 0; i < 8; ++i) level_run::ExpectNear(Dot(i), expected[i], 1e-4f);
  EXPECT_GT(Dot(5).y - Arc({0, 0, 0}, v, -9.81f, 0.5f).y, 0.5f) << "the upward wind must show";
}

TEST_F(Dots, AFlaggedFirstDotStaysAtTheOriginAndTheCorrectionStartsWithDotOne) {
  const Wind wind{{0, 0, 0}, {40, 40, 4}, {1, 0, 0}, 2};
  Open(5, 1.0f, &wind);
  const Vector3 v(0, 5, 0);  // straight up: across the wind everywhere
  const std::vector<Vector3> before = ShowAndSettle(Vector3(0, 0, 0), v);
  renderer->ShowTrajectory(Vector3(0, 0, 0), v);
  level_run::ExpectNear(Dot(0), Vector3(0, 0, 0));
  const std::vector<Vector3> expected = Corrected(before, 0, Vector3(0, 0, 0), v, wind.direction, wind.strength);
  for (int i = 1; i < 5; ++i) level_run::ExpectNear(Dot(i), expected[i], 1e-4f);
  EXPECT_NEAR(Dot(1).x, 0.1f * 2.0f, 1e-4f);  // c = 0: the full push t x strength
}

// Only dot 0 lies in the wind: it stays at the origin, and every later dot, none of them in the
// wind, is corrected.
TEST_F(Dots, WhenOnlyTheFirstDotIsInWindEveryLaterDotIsCorrected) {
  const Wind wind{{0, 0, 0}, {0.3f, 0.3f, 0.3f}, {0, 2, 0}, 3};
  Open(6, 1.0f, &wind);
  const Vector3 v(4, 1, 0);
  const std::vector<Vector3> before = ShowAndSettle(Vector3(0, 0, 0), v);
  for (int i = 0; i < 6; ++i)
    ASSERT_EQ(renderer->primitivesArray[i]->GetComponent<TrajectoryPrimitiveController>()->InWindZone(), i == 0) << i;
  renderer->ShowTrajectory(Vector3(0, 0, 0), v);
  const std::vector<Vector3> expected = Corrected(before, 0, Vector3(0, 0, 0), v, wind.direction, wind.strength);
  level_run::ExpectNear(Dot(0), Vector3(0, 0, 0));
  for (int i = 1; i < 6; ++i) level_run::ExpectNear(Dot(i), expected[i], 1e-4f);
  EXPECT_GT(Dot(3).y - Arc({0, 0, 0}, v, -9.81f, 0.3f).y, 0.3f) << "the correction must show";
}

TEST_F(Dots, AnArcRunningAlongTheWindGetsNoCorrection) {
  const Wind wind{{0, 0, 0}, {40, 40, 4}, {1, 0, 0}, 2};
  Open(5, 1.0f, &wind);
  engine::Physics::SetGravity(Vector3(0, 0, 0));  // a straight line along the wind: c = 1
  renderer->ShowTrajectory(Vector3(0, 0, 0), Vector3(3, 0, 0));
  run.RunFrames(3);
  renderer->ShowTrajectory(Vector3(0, 0, 0), Vector3(3, 0, 0));
  for (int i = 0; i < 5; ++i) level_run::ExpectNear(Dot(i), Vector3(0.3f * i, 0, 0), 1e-4f);
}

// Counts, after the first frame's updates (before that frame is drawn), the dots that take part in
// the level: active ones.
class ActiveDotProbe : public engine::Component {
 public:
  int seen = -1;
  void LateUpdate() override {
    if (seen < 0) seen = static_cast<int>(engine::FindObjectsByType<TrajectoryPrimitiveController>(false).size());
  }
};

// The dots are exactly the configured number, made anew whatever the level gave the array, each
// with the configured material; none for a count of zero or less. The template they are copied
// from never takes part: it is not drawn or stepped in the frame that makes the dots.
struct DotCount {
  const char* name;
  int count;
  int made;
};
void PrintTo(const DotCount& c, std::ostream* os) { *os << c.name; }

class DotCounts : public Dots, public testing::WithParamInterface<DotCount> {};

TEST_P(DotCounts, AreTheConfiguredNumberWithTheConfiguredMaterial) {
  engine::Material material;
  material.name = "DotMaterial";
  material.shader = engine::MaterialShader::Unlit;
  material.color = engine::Color(0.2f, 0.9f, 0.4f, 1);
  engine::GameObject* stray = nullptr;
  ActiveDotProbe* probe = nullptr;
  Open(GetParam().count, 1.0f, nullptr, [&](engine::Scene& scene, TrajectoryRendererConfig& config, TrajectoryRenderer& r) {
    config.SphereMaterial = material;
    stray = test_support::MakeObject(scene, "Stray");
    r.primitivesArray.emplace_back(stray);
    probe = test_support::MakeObject(scene, "Probe")->AddComponent<ActiveDotProbe>();
  });
  ASSERT_EQ(static_cast<int>(renderer->primitivesArray.size()), GetParam().made);
  EXPECT_EQ(probe->seen, GetParam().made) << "only the dots are out, not their template";
  ASSERT_NE(renderer->parent(), nullptr);
  EXPECT_EQ(renderer->parent()->childCount(), GetParam().made);
  for (const auto& dot : renderer->primitivesArray) {
    EXPECT_NE(dot.get(), stray);
    ASSERT_NE(dot->GetComponent<engine::Renderer>(), nullptr);
    EXPECT_TRUE(dot->GetComponent<engine::Renderer>()->material == material);
  }
  renderer->ShowTrajectory(Vector3(0, 0, 0), Vector3(1, 2, 0));
  level_run::ExpectNear(stray->transform()->position(), Vector3::zero);
}

INSTANTIATE_TEST_SUITE_P(Counts, DotCounts,
                         testing::Values(DotCount{"Three", 3, 3}, DotCount{"One", 1, 1}, DotCount{"Zero", 0, 0},
                                         DotCount{"Negative", -2, 0}),
                         [](const testing::TestParamInfo<DotCount>& info) { return std::string(info.param.name); });

TEST(DotsInALevel, ACatchParksTheDots) {
  level_run::LevelRun run;
  run.SetInputFile("tests/data/levels/level1_win.json");
  ASSERT_TRUE(run.LoadEditedLevel("content/levels/level1.json", [](nlohmann::json& doc) {
    // The system root is a template copy, so the dots get an object of their own beside it.
    doc["objects"].push_back(
        {{"name", "Dots"},
         {"components",
          {{{"type", "TrajectoryRendererConfig"}, {"id", "dotConfig"}},
           {{"type", "TrajectoryRenderer"}, {"_trajectoryRendererConfig", {{"ref", "dotConfig"}}}}}}});
  }));
  run.RunFrames(2);
  auto* renderer = engine::FindObjectOfType<TrajectoryRenderer>();
  ASSERT_NE(renderer, nullptr);
  ASSERT_EQ(renderer->primitivesArray.size(), 5u);
  for (int frame = 0; frame < 720 && run.Count("caught the projectile") == 0; ++frame) {
    level_run::ExpectNear(renderer->primitivesArray[0]->transform()->position(), Vector3(100, 100, 100));
    run.RunFrames(1);
  }
  ASSERT_GT(run.Count("caught the projectile"), 0);
  for (const auto& dot : renderer->primitivesArray) level_run::ExpectNear(dot->transform()->position(), Vector3(0, 100, 0));
}

}  // namespace

namespace {

// A scene whose dot renderer has no config; `edit` fills in what the level gives it.
class DotsWithoutConfig : public testing::Test {
 protected:
  void Open(std::function<void(engine::Scene&, TrajectoryRenderer&)> edit = nullptr) {
    run.SetInput(R"({"events": []})");
    test_support::UseScenes({[edit](engine::Scene& scene) {
      engine::GameObject* root = test_support::MakeObject(scene, "SystemRoot");
      root->AddComponent<MonoDI>();
      auto* renderer = root->AddComponent<TrajectoryRenderer>();
      if (edit) edit(scene, *renderer);
    }});
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate(0));
  }
  level_run::LevelRun run;
};

// Asked to place dots before its first frame, a renderer without a config leaves alone whatever
// the level put in its array.
TEST_F(DotsWithoutConfig, PlaceNothingBeforeTheFirstFrame) {
  Open([](engine::Scene& scene, TrajectoryRenderer& renderer) {
    engine::GameObject* given = test_support::MakeObject(scene, "Given");
    given->transform()->SetPosition(Vector3(5, 6, 7));
    renderer.primitivesArray.emplace_back(given);
  });
  auto* renderer = engine::FindObjectOfType<TrajectoryRenderer>();
  ASSERT_NE(renderer, nullptr);
  ASSERT_EQ(renderer->primitivesArray.size(), 1u);
  EXPECT_NO_THROW(renderer->ShowTrajectory(Vector3(0, 0, 0), Vector3(1, 1, 0)));
  level_run::ExpectNear(engine::GameObject::Find("Given")->transform()->position(), Vector3(5, 6, 7));
}

TEST_F(DotsWithoutConfig, AreNotMadeAndTheMissingReferenceIsNamed) {
  Open();
  run.RunFrames(2);
  auto* renderer = engine::FindObjectOfType<TrajectoryRenderer>();
  EXPECT_TRUE(renderer->primitivesArray.empty());
  EXPECT_EQ(renderer->parent(), nullptr);
  renderer->ShowTrajectory(Vector3(0, 0, 0), Vector3(1, 1, 0));  // nothing to place, no failure
  MonoDI::Instance()->signalBus()->Fire(OnResetTrajectory{});
  int errors = 0;
  for (const auto& e : run.Log())
    errors += e.level == engine::LogLevel::Error && e.text.find("_trajectoryRendererConfig") != std::string::npos;
  EXPECT_EQ(errors, 1);
}

}  // namespace

namespace {

// The dots are spheres whatever the config asks for; any other shape is reported once, by name.
struct DotShape {
  engine::PrimitiveType type;
  int errors;  // "the dots can only be spheres" lines expected
};
void PrintTo(const DotShape& c, std::ostream* os) { *os << engine::PrimitiveTypeName(c.type); }

class DotShapes : public testing::TestWithParam<DotShape> {};

TEST_P(DotShapes, OnlyAShapeOtherThanASphereIsReportedByName) {
  level_run::LevelRun run;
  run.SetInput(R"({"events": []})");
  const engine::PrimitiveType type = GetParam().type;
  test_support::UseScenes({[type](engine::Scene& scene) {
    engine::GameObject* root = test_support::MakeObject(scene, "SystemRoot");
    root->AddComponent<MonoDI>();
    auto* config = root->AddComponent<TrajectoryRendererConfig>();
    config->PrimitiveCount = 3;
    config->PrimitiveType = type;
    root->AddComponent<TrajectoryRenderer>()->_trajectoryRendererConfig = config;
  }});
  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate(0));
  run.RunFrames(2);
  auto* renderer = engine::FindObjectOfType<TrajectoryRenderer>();
  ASSERT_EQ(renderer->primitivesArray.size(), 3u);
  EXPECT_NE(renderer->primitivesArray[0]->GetComponent<engine::SphereCollider>(), nullptr) << "spheres are used";
  const std::string named = "the dots can only be spheres, not " + std::string(engine::PrimitiveTypeName(type));
  int errors = 0;
  for (const auto& e : run.Log()) errors += e.level == engine::LogLevel::Error && e.text.find(named) != std::string::npos;
  EXPECT_EQ(errors, GetParam().errors);
}

INSTANTIATE_TEST_SUITE_P(Shapes, DotShapes,
                         testing::Values(DotShape{engine::PrimitiveType::Sphere, 0}, DotShape{engine::PrimitiveType::Cube, 1},
                                         DotShape{engine::PrimitiveType::Capsule, 1}),
                         [](const testing::TestParamInfo<DotShape>& info) {
                           return std::string(engine::PrimitiveTypeName(info.param.type));
                         });

}  // namespace

namespace {

// The dots' demo driver: every frame it shows the swinging launch from its origin; while Space is
// held it parks the dots instead.
TEST(DotsDemo, ShowsTheLaunchEveryFrameAndParksTheDotsWhileSpaceIsHeld) {
  level_run::LevelRun run;
  run.SetInput(R"({"events": [{"frames": [10, 20], "key": "Space", "action": "hold"}]})");
  test_support::UseScenes({[](engine::Scene& scene) {
    engine::GameObject* root = test_support::MakeObject(scene, "SystemRoot");
    root->AddComponent<MonoDI>();
    auto* config = root->AddComponent<TrajectoryRendererConfig>();
    config->PrimitiveCount = 4;
    config->OffsetBetweenPrimitives = 1.0f;
    auto* renderer = root->AddComponent<TrajectoryRenderer>();
    renderer->_trajectoryRendererConfig = config;
    auto* demo = root->AddComponent<TrajectoryDotsDemo>();
    demo->_renderer = renderer;
    demo->_origin = Vector3(1, 2, 0);
  }});
  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate(0));
  auto* renderer = engine::FindObjectOfType<TrajectoryRenderer>();
  ASSERT_NE(renderer, nullptr);
  auto dot = [&](int i) { return renderer->primitivesArray[static_cast<std::size_t>(i)]->transform()->position(); };
  run.RunFrames(5);
  ASSERT_EQ(renderer->primitivesArray.size(), 4u);
  level_run::ExpectNear(dot(0), Vector3(1, 2, 0));
  EXPECT_GT(dot(3).x, 1.5f) << "the arc runs forward from the origin";
  run.RunFrames(10);  // Space held
  for (int i = 0; i < 4; ++i) level_run::ExpectNear(dot(i), Vector3(0, 100, 0));
  run.RunFrames(10);  // released
  level_run::ExpectNear(dot(0), Vector3(1, 2, 0));
}

}  // namespace
