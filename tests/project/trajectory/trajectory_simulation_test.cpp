// The prediction scene: one hidden ball reused, point spacing, the step count, the flattened
// launch; and the predicted line against the real flight: for a table of launches in level 1 (no moving parts),
// each point of the line is compared with the projectile's position after the same number of
// physics steps of the level. Until the first contact of either flight they must agree.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "project/controllers/canon_controller.h"
#include "project/controllers/projectile_controller.h"
#include "project/managers/canon_manager.h"
#include "project/trajectory/ball_actor.h"
#include "project/trajectory/trajectory_simulation.h"
#include "engine/render/line_renderer.h"
#include "project/trajectory/wind_reciever.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "project/handler/data_handler.h"
#include "tests/support/level_run.h"

using engine::Vector3;

namespace {

// Records the projectile's position after every physics step of the level. It is the last root
// object of the scene, so its FixedUpdate runs after the one that steps the level's world.
class StepRecorder : public engine::Component {
 public:
  engine::Ref<engine::Rigidbody> body;
  bool recording = false;
  std::vector<Vector3> positions;
  void FixedUpdate() override {
    if (recording && body) positions.push_back(body->position());
  }
};

// Notes the first contact of a body with anything but wind zones and the pointer surface.
class FirstContact : public engine::Component {
 public:
  std::function<int()> stepNow;
  int step = -1;
  int surfaceContacts = 0;
  int surfaceStep = -1;  // the step of the first contact with it
  void Note(engine::GameObject* other) {
    if (step >= 0 || other == nullptr || other->CompareTag("WindZone") || other->layer() == 8) return;
    if (other->name() == "TestSurface") {  // a surface whose material both flights must share
      if (surfaceContacts++ == 0) surfaceStep = stepNow();
      return;
    }
    step = stepNow();
  }
  void OnCollisionEnter(engine::Collision& c) override { Note(c.gameObject()); }
  void OnTriggerEnter(engine::Collider& c) override { Note(c.gameObject()); }
};

struct Launch {
  const char* cannon;
  float angleDeg;
  float force;
  bool wind;
  const char* surface = nullptr;  // a surface template laid across the flight (level Geometry)
  Vector3 surfaceAt;
  Vector3 surfaceScale;
};
void PrintTo(const Launch& c, std::ostream* os) {
  *os << c.cannon << " at " << c.angleDeg << " deg, force " << c.force << (c.wind ? ", wind" : "")
      << (c.surface != nullptr ? ", over " : "") << (c.surface != nullptr ? c.surface : "");
}

std::string Name(const testing::TestParamInfo<Launch>& info) {
  const Launch& l = info.param;
  std::string surface;
  if (l.surface != nullptr) surface = std::string("_") + (std::string(l.surface).find("ice") != std::string::npos ? "ice" : "pad");
  return std::string(l.cannon) + "_" + std::to_string(static_cast<int>(l.angleDeg)) + "deg_force" +
         std::to_string(static_cast<int>(l.force)) + (l.wind ? "_wind" : "") + surface;
}

struct Result {
  double before = 0;  // largest distance before the first contact
  double after = 0;   // largest distance from the first contact on
  int firstContactStep = -1;
  int compared = 0;
  int realSurfaceContacts = 0;       // contacts of the flight with the test surface
  int predictedSurfaceContacts = 0;  // and of the line's hidden ball
  int comparedAfterSurface = 0;      // points compared after the flight first met the surface
};

Result Fly(const Launch& launch) {
  level_run::LevelRun run;
  EXPECT_TRUE(run.LoadEditedLevel("content/levels/level1.json", [&](nlohmann::json& doc) {
    for (auto& o : doc["objects"]) {
      if (o.value("name", std::string()) != "Geometry") continue;
      if (launch.wind)
        o["children"].push_back({{"template", "content/templates/wind_zone.json"},
                                 {"name", "TestWind"},
                                 {"transform", {{"position", {1.5, 5, 0}}, {"scale", {6, 4, 2}}}}});
      if (launch.surface != nullptr) {
        const Vector3 p = launch.surfaceAt, k = launch.surfaceScale;
        o["children"].push_back({{"template", launch.surface},
                                 {"name", "TestSurface"},
                                 {"transform", {{"position", {p.x, p.y, p.z}}, {"scale", {k.x, k.y, k.z}}}}});
      }
    }
  }));
  run.RunFrames(3);

  auto* manager = engine::FindObjectOfType<CanonManager>();
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  auto* prediction = engine::FindObjectOfType<TrajectorySimulation>();
  engine::GameObject* cannonObject = engine::GameObject::Find(std::string("Cannon ") + launch.cannon);
  EXPECT_TRUE(manager && projectile && prediction && cannonObject);
  if (!manager || !projectile || !prediction || !cannonObject) return {};
  auto* cannon = cannonObject->GetComponent<CanonController>();
  // Only the firing cannon stays, so that no catch ends the free flight.
  for (const char* other : {"Cannon A", "Cannon B", "Cannon C"})
    if (engine::GameObject* o = engine::GameObject::Find(other); o != nullptr && o != cannonObject)
      o->SetActive(false);

  manager->SetNewController(cannon);
  cannon->SetShootingForce(launch.force);
  run.RunFrames(2);

  engine::PhysicsWorld& levelWorld = engine::Physics::GetWorld(*projectile->gameObject()->scene());
  auto* recorder = engine::GameObject::Create("StepRecorder", projectile->gameObject()->scene())
                       ->AddComponent<StepRecorder>();
  recorder->body = projectile->_rigidbody;
  auto* realContact = projectile->gameObject()->AddComponent<FirstContact>();
  realContact->stepNow = [recorder] { return static_cast<int>(recorder->positions.size()) + 1; };
  int predictedStep = 0;
  engine::GameObject* hidden = prediction->_hiddenBall.get();
  EXPECT_NE(hidden, nullptr);
  if (hidden == nullptr) return {};
  auto* predictedContact = hidden->AddComponent<FirstContact>();
  predictedContact->stepNow = [&predictedStep] { return predictedStep; };
  engine::PhysicsWorld& subWorld = engine::Physics::GetWorld(*hidden->scene());
  const std::int64_t subStart = subWorld.stepCount();
  predictedContact->stepNow = [&subWorld, subStart] { return static_cast<int>(subWorld.stepCount() - subStart); };

  const float a = launch.angleDeg * 3.14159265f / 180.0f;
  const Vector3 dir(std::cos(a), std::sin(a), 0);
  cannon->LookAtDirection(dir, RotateStatus::CanRotate);
  const Vector3 muzzle = cannon->ShootingPoint()->position();
  projectile->LookAtRotation(dir, cannon->ShootingForce(), muzzle);
  const std::vector<Vector3> points = prediction->points();
  const std::vector<int> steps = prediction->pointSteps();
  predictedContact->stepNow = [] { return -1; };

  // The release, as the cannon manager does it.
  projectile->OnShootProjectile(cannon->GetDirectionToShoot(), cannon->ShootingForce(), muzzle);
  cannon->DetectorDisable();
  manager->_currectCanonController = nullptr;
  recorder->recording = true;
  const int needed = steps.empty() ? 0 : steps.back();
  for (int i = 0; i < 400 && static_cast<int>(recorder->positions.size()) < needed; ++i) run.RunFrames(1);
  (void)levelWorld;
  if (launch.wind) {
    // Both flights crossed the zone, so the comparison covers the push.
    EXPECT_NE(projectile->GetComponent<WindReciever>()->windArea(), nullptr);
    EXPECT_NE(hidden->GetComponent<WindReciever>()->windArea(), nullptr);
  }

  Result r;
  int contact = -1;
  if (realContact->step >= 0) contact = realContact->step;
  if (predictedContact->step >= 0) contact = contact < 0 ? predictedContact->step : std::min(contact, predictedContact->step);
  r.firstContactStep = contact;
  r.realSurfaceContacts = realContact->surfaceContacts;
  r.predictedSurfaceContacts = predictedContact->surfaceContacts;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const int s = steps[i];
    if (s < 1 || s > static_cast<int>(recorder->positions.size())) continue;
    const double d = Vector3::Distance(points[i], recorder->positions[static_cast<std::size_t>(s - 1)]);
    (contact < 0 || s < contact ? r.before : r.after) = std::max(contact < 0 || s < contact ? r.before : r.after, d);
    ++r.compared;
    if (realContact->surfaceContacts > 0 && s > realContact->surfaceStep) ++r.comparedAfterSurface;
  }
  return r;
}

class PredictionMatchesFlight : public testing::TestWithParam<Launch> {};

TEST_P(PredictionMatchesFlight, UntilTheFirstContact) {
  Result r = Fly(GetParam());
  std::printf("[ prediction ] %-28s compared %3d points, first contact at step %3d, largest distance before %.6f, after %.4f\n",
              Name({GetParam(), 0}).c_str(), r.compared, r.firstContactStep, r.before, r.after);
  EXPECT_GT(r.compared, 10);
  EXPECT_LT(r.before, 0.001);
}

// Over an ice platform (the flight lands and slides) and a bouncy pad (it bounces): the hidden
// copy of the level carries each surface's own friction and restitution and the hidden ball the
// projectile's, so the line still equals the flight through the contacts with the surface.
class PredictionMatchesFlightOverASurface : public testing::TestWithParam<Launch> {};

TEST_P(PredictionMatchesFlightOverASurface, ThroughItsContacts) {
  Result r = Fly(GetParam());
  std::printf("[ prediction ] %-28s compared %3d points (%d after the surface), surface contacts %d / %d, first "
              "other contact at step %3d, largest distance before %.6f\n",
              Name({GetParam(), 0}).c_str(), r.compared, r.comparedAfterSurface, r.realSurfaceContacts,
              r.predictedSurfaceContacts, r.firstContactStep, r.before);
  EXPECT_GT(r.realSurfaceContacts, 0) << "the flight meets the surface";
  EXPECT_GT(r.predictedSurfaceContacts, 0) << "and so does the line";
  EXPECT_GT(r.comparedAfterSurface, 5) << "the comparison covers the flight after the surface";
  EXPECT_LT(r.before, 0.001);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, PredictionMatchesFlightOverASurface,
                         testing::Values(Launch{"A", 60, 8, false, "content/templates/ice_platform.json",
                                                {4.5f, 1.0f, 0}, {5, 0.5f, 2}},
                                         Launch{"A", 60, 8, false, "content/templates/bouncy_pad.json",
                                                {5.7f, 1.0f, 0}, {3, 0.4f, 2}}),
                         Name);

INSTANTIATE_TEST_SUITE_P(Launches, PredictionMatchesFlight,
                         testing::Values(Launch{"A", 66.6f, 12, false}, Launch{"A", 45, 10, false}, Launch{"A", 125, 10, false},
                                         Launch{"A", 80, 14, true}, Launch{"A", 60, 12, true},
                                         Launch{"B", 119.3f, 12, false}, Launch{"B", 150, 9, false},
                                         Launch{"B", 100, 13, true}, Launch{"C", 65.2f, 12, false},
                                         Launch{"C", 30, 11, false}, Launch{"C", 300, 6, true}),
                         Name);

TEST(Prediction, ReusesOneHiddenBallAndSpacesPointsMoreThanPointTwoApart) {
  level_run::LevelRun run;
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(3);
  auto* sim = engine::FindObjectOfType<TrajectorySimulation>();
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  engine::Scene* sub = engine::SceneManager::GetSceneByName("PhysicsScene1");
  ASSERT_NE(sub, nullptr);
  ASSERT_TRUE(sim->_hiddenBall);
  EXPECT_EQ(sim->_hiddenBall->name(), "HiddenBall");
  EXPECT_EQ(projectile->_ballActor.get(), sim->_hiddenBallActor.get());
  const int roots = sub->rootCount();
  EXPECT_EQ(roots, 2);  // the hidden ball and the geometry copy

  for (int i = 0; i < 3; ++i) projectile->LookAtRotation({0.6f, 0.8f, 0}, 12, {1, 1, 0});
  EXPECT_EQ(sub->rootCount(), roots);
  const auto& pts = sim->points();
  ASSERT_GT(pts.size(), 5u);
  for (std::size_t i = 1; i < pts.size(); ++i) EXPECT_GT(Vector3::Distance(pts[i - 1], pts[i]), 0.2f);
  EXPECT_LE(static_cast<int>(pts.size()), 100);
  EXPECT_EQ(sim->line->positionCount(), static_cast<int>(pts.size()));

  sim->DisableTrajectory();
  EXPECT_EQ(sim->line->positionCount(), 0);
  sim->simulateFrame = 0;
  projectile->LookAtRotation({0.6f, 0.8f, 0}, 12, {1, 1, 0});
  EXPECT_EQ(sim->line->positionCount(), 0);
}

TEST(Prediction, AVelocityWithDepthIsFlattenedToThePlane) {
  level_run::LevelRun run;
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(3);
  auto* sim = engine::FindObjectOfType<TrajectorySimulation>();
  sim->_hiddenBallActor->SetOriginAndVelocity({1, 1, 0}, {3, 4, 9});
  EXPECT_FLOAT_EQ(sim->_hiddenBallActor->velocity.z, 0.0f);
  sim->OnMove({1, 1, 0});
  for (const Vector3& p : sim->points()) EXPECT_NEAR(p.z, 0.0f, 1e-4f);
}

TEST(Prediction, WithoutItsEffectsHolderItReportsAndMakesNoPrediction) {
  level_run::LevelRun run;
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(1);
  engine::LogCapture log;
  auto* sim = engine::GameObject::Create("BadPrediction")->AddComponent<TrajectorySimulation>();
  run.RunFrames(2);
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "DATA HANDLER FROM \"SYSTEM\" PREFAB IS NOT ASSIGNED TO \"TEST MAIN\" GAME OBJECT"),
            1);
  EXPECT_FALSE(sim->_hiddenBall);
}

}  // namespace

// The start-up prediction (no launch yet: a fall from the world origin) still builds the hidden
// scene and fills the line's points, but the line is drawn only from the first aim on; a touch that
// only begins (zero drag) leaves it hidden.
TEST(Prediction, TheLineIsHiddenUntilThePlayerFirstAims) {
  level_run::LevelRun run;
  run.SetInput(R"({"events": [
    {"frame": 5, "pointer": "tap", "x": 270, "y": 480},
    {"frame": 20, "pointer": "down", "x": 270, "y": 480},
    {"frame": 22, "pointer": "move", "x": 330, "y": 600}
  ]})");
  ASSERT_TRUE(run.LoadLevel(1));
  run.RunFrames(3);
  auto* sim = engine::FindObjectOfType<TrajectorySimulation>();
  ASSERT_NE(sim, nullptr);
  ASSERT_TRUE(sim->line);
  EXPECT_GT(sim->line->positionCount(), 0) << "the start-up prediction ran";
  EXPECT_FALSE(sim->line->enabled());
  auto* handler = engine::FindObjectOfType<DataHandler>();
  ASSERT_NE(handler, nullptr);
  EXPECT_TRUE(sim->line->colorGradient == handler->LineRColor()) << "the line takes the effects holder's colours";
  // The hidden ball and the copy of the level that it flies through are never drawn.
  engine::GameObject* hidden = engine::GameObject::Find("HiddenBall");
  ASSERT_NE(hidden, nullptr);
  for (engine::Renderer* r : hidden->GetComponentsInChildren<engine::Renderer>()) EXPECT_FALSE(r->enabled());
  run.RunFrames(18);  // the first touch, then the second one begins
  EXPECT_FALSE(sim->line->enabled());
  run.RunFrames(3);  // the pointer moved: aiming
  EXPECT_TRUE(sim->lineShown());
  EXPECT_TRUE(sim->line->enabled());
}

namespace {

// The prediction in level 1 after its start-up run, before the player aims.
class PredictionInLevel : public testing::Test {
 protected:
  void SetUp() override {
    run.SetInput(R"({"events": []})");
    ASSERT_TRUE(run.LoadLevel(1));
    run.RunFrames(3);
    sim = engine::FindObjectOfType<TrajectorySimulation>();
    ASSERT_NE(sim, nullptr);
    ASSERT_TRUE(sim->line);
    ASSERT_TRUE(sim->_ballActor);
  }
  level_run::LevelRun run;
  TrajectorySimulation* sim = nullptr;
};

// The line is drawn from the very first aim on, not one aiming frame later.
TEST_F(PredictionInLevel, TheFirstAimShowsTheLineAtOnce) {
  ASSERT_FALSE(sim->line->enabled());
  sim->OnMove(Vector3(1, 1, 0));
  EXPECT_TRUE(sim->lineShown());
  EXPECT_TRUE(sim->line->enabled());
}

}  // namespace

namespace {

// The prediction in level 1, aimed by hand far above the level's geometry so that the hidden ball
// flies free: the line's points can then be pinned to the ball's integration step by step.
class FreePrediction : public PredictionInLevel {
 protected:
  // As the projectile controller aims: launch stored in the hidden ball, then OnMove with the origin.
  void Aim(Vector3 origin, Vector3 velocity) {
    sim->_hiddenBallActor->SetOriginAndVelocity(origin, velocity);
    sim->OnMove(origin);
  }
  // Height after `steps` fixed steps of a free flight launched straight up (the physics integrates
  // velocity first, then position).
  static float RiseAfter(float y0, float vy, float g, float dt, int steps) {
    float y = y0;
    float v = vy;
    for (int s = 0; s < steps; ++s) {
      v += g * dt;
      y += v * dt;
    }
    return y;
  }
};

// Every step of a fast flight moves the ball more than 0.2, so each step adds exactly one point:
// the line starts after the first step (not at the origin) and has exactly simulateFrame points.
TEST_F(FreePrediction, AFastFlightRecordsOnePointPerStepFromTheFirstStepOn) {
  ASSERT_TRUE(sim->_hiddenBallActor);
  const float dt = engine::Time::fixedDeltaTime();
  const float g = engine::Physics::gravity().y;
  const Vector3 origin(0, 500, 0);
  for (int frames : {1, 7, 12}) {
    sim->simulateFrame = static_cast<float>(frames);
    Aim(origin, Vector3(0, 30, 0));
    ASSERT_EQ(static_cast<int>(sim->points().size()), frames);
    ASSERT_EQ(sim->line->positionCount(), frames);
    for (int k = 0; k < frames; ++k) {
      EXPECT_EQ(sim->pointSteps()[static_cast<std::size_t>(k)], k + 1);
      const Vector3 expected(0, RiseAfter(origin.y, 30, g, dt, k + 1), 0);
      level_run::ExpectNear(sim->points()[static_cast<std::size_t>(k)], expected, 2e-3f);
      level_run::ExpectNear(sim->line->GetPosition(k), expected, 2e-3f);
    }
  }
}

// A point is recorded only when the ball is more than 0.2 from the last one: a slow ball adds a
// point every few steps, a point exactly 0.2 on is skipped, and a ball at rest adds none.
TEST_F(FreePrediction, PointsAreMoreThanPointTwoApart) {
  engine::Physics::SetGravity(Vector3::zero);
  // A quarter-second step and 0.8 units per second move the ball exactly 0.2 per step.
  engine::Time::SetFixedDeltaTime(0.25f);
  // (Five steps: further on, rounding makes some steps a little more or less than 0.2.)
  sim->simulateFrame = 5;
  Aim(Vector3(0, 500, 0), Vector3(0.8f, 0, 0));
  ASSERT_EQ(sim->pointSteps(), (std::vector<int>{1, 3, 5}));
  for (std::size_t k = 0; k < sim->points().size(); ++k)
    level_run::ExpectNear(sim->points()[k], Vector3(0.2f * static_cast<float>(2 * k + 1), 500, 0), 1e-4f);

  engine::Time::SetFixedDeltaTime(0.02f);
  sim->simulateFrame = 30;
  Aim(Vector3(0, 500, 0), Vector3(3, 0, 0));  // 0.06 per step: one point every fourth step
  EXPECT_EQ(sim->pointSteps(), (std::vector<int>{1, 5, 9, 13, 17, 21, 25, 29}));
  Aim(Vector3(0, 500, 0), Vector3::zero);  // at rest: only the first point
  EXPECT_EQ(sim->pointSteps(), (std::vector<int>{1}));
  EXPECT_EQ(sim->line->positionCount(), 1);
}

// The forward push of the hidden ball starts with its strength and weakens by one step's time per
// step; it acts from the second step on, since each step's push is added after that step.
TEST_F(FreePrediction, TheForwardPushActsFromTheSecondStepAndWeakensEachStep) {
  const float dt = engine::Time::fixedDeltaTime();
  const float potential = 50;
  sim->ballPotential = potential;
  sim->simulateFrame = 6;
  Aim(Vector3(0, 500, 0), Vector3(0, 30, 0));
  ASSERT_EQ(sim->points().size(), 6u);
  float z = 0;
  float vz = 0;
  float push = potential;
  for (std::size_t k = 0; k < 6; ++k) {
    if (k > 0) {
      vz += push * dt;  // mass 1
      push -= dt;
    }
    z += vz * dt;
    EXPECT_NEAR(sim->points()[k].z, z, 1e-4f) << "point " << k;
    EXPECT_NEAR(sim->points()[k].x, 0.0f, 1e-5f) << "the push is along depth only";
  }
  EXPECT_GT(z, 0.1f);
  EXPECT_NEAR(sim->_hiddenBallActor->_potential, potential - 6 * dt, 1e-4f);
}

// Each prediction starts the hidden ball afresh: the same aim gives the same line, whatever the
// ball did in the prediction before.
TEST_F(FreePrediction, TheSameAimGivesTheSameLineWhateverCameBefore) {
  sim->simulateFrame = 40;
  Aim(Vector3(0, 500, 0), Vector3(6, 8, 0));
  const std::vector<Vector3> first = sim->points();
  ASSERT_GT(first.size(), 10u);
  Aim(Vector3(0, 500, 0), Vector3(-9, -3, 0));
  Aim(Vector3(0, 500, 0), Vector3(6, 8, 0));
  ASSERT_EQ(sim->points().size(), first.size());
  for (std::size_t k = 0; k < first.size(); ++k) level_run::ExpectNear(sim->points()[k], first[k], 1e-5f);
}

}  // namespace

namespace {

// The line's look and length come from the level's effects holder.
TEST_F(PredictionInLevel, TheLineTakesItsMaterialColoursAndLengthFromTheEffectsHolder) {
  auto* handler = engine::FindObjectOfType<DataHandler>();
  ASSERT_NE(handler, nullptr);
  ASSERT_EQ(handler->Material().shader, engine::MaterialShader::Unlit) << "the level's line material is not the default";
  EXPECT_TRUE(sim->line->material == handler->Material());
  EXPECT_TRUE(sim->line->colorGradient == handler->LineRColor());
  EXPECT_FLOAT_EQ(sim->simulateFrame, static_cast<float>(handler->PointsCount()));
}

// The prediction scene is never drawn: every renderer of the hidden ball and of the copy of the
// level's geometry is off, while the copy keeps its colliders for the ball to hit.
TEST_F(PredictionInLevel, NothingInThePredictionSceneIsDrawnButItsGeometryCollides) {
  engine::Scene* sub = engine::SceneManager::GetSceneByName("PhysicsScene1");
  ASSERT_NE(sub, nullptr);
  int renderers = 0;
  int colliders = 0;
  for (engine::GameObject* root : sub->GetRootGameObjects()) {
    for (engine::Renderer* r : root->GetComponentsInChildren<engine::Renderer>()) {
      ++renderers;
      EXPECT_FALSE(r->enabled()) << r->gameObject()->name();
    }
    if (root != sim->_hiddenBall.get())
      for (engine::Collider* c : root->GetComponentsInChildren<engine::Collider>()) colliders += c->enabled();
  }
  EXPECT_GE(renderers, 3) << "the hidden ball, the finish platform and two ledges have renderers";
  EXPECT_GE(colliders, 3);
}

// The reference ball: the level's value of _ballPosition is replaced by (0, 2, 0) when the
// prediction is made; each aim then moves it by the aim's direction times the frame's time, and
// puts its depth at the origin's.
TEST(PredictionReferenceBall, StartsTwoUpAndEachAimMovesItAlongTheAim) {
  level_run::LevelRun run;
  ASSERT_TRUE(run.LoadEditedLevel("content/levels/level1.json", [](nlohmann::json& doc) {
    for (auto& o : doc["objects"])
      if (o.value("name", std::string()) == "Prediction")
        o["overrides"][0]["fields"]["_ballPosition"] = {7, 7, 7};
  }));
  run.RunFrames(3);
  auto* sim = engine::FindObjectOfType<TrajectorySimulation>();
  ASSERT_NE(sim, nullptr);
  ASSERT_TRUE(sim->_ballActor);
  level_run::ExpectNear(sim->_ballPosition, Vector3(0, 2, 0));
  const float dt = engine::Time::deltaTime();
  ASSERT_GT(dt, 0.0f);

  struct Step {
    Vector3 dir;
    Vector3 expected;
  };
  const Step steps[] = {
      {{3, 4, 12}, {3.0f / 13 * dt, 2 + 4.0f / 13 * dt, 12}},            // a unit step along the aim
      {{0, -5, 1}, {3.0f / 13 * dt, 2 + (4.0f / 13 - 5 / std::sqrt(26.0f)) * dt, 1}},  // adds up
      {{0, 0, 0}, {3.0f / 13 * dt, 2 + (4.0f / 13 - 5 / std::sqrt(26.0f)) * dt, 0}},   // no direction
  };
  for (const Step& s : steps) {
    sim->OnMove(s.dir);
    level_run::ExpectNear(sim->_ballPosition, s.expected, 1e-5f);
    level_run::ExpectNear(sim->_ballActor->position(), s.expected, 1e-5f);
  }
}

// The level's physics is stepped by the prediction, and each step also drives the reference ball's
// forward push.
TEST_F(PredictionInLevel, EveryLevelStepDrivesTheReferenceBall) {
  engine::PhysicsWorld& level = engine::Physics::GetWorld(*sim->gameObject()->scene());
  sim->_ballActor->Play(1.0f);
  const std::int64_t before = level.stepCount();
  run.RunFrames(5);
  const std::int64_t steps = level.stepCount() - before;
  ASSERT_GT(steps, 0);
  EXPECT_NEAR(sim->_ballActor->_potential, 1.0f - static_cast<float>(steps) * engine::Time::fixedDeltaTime(), 1e-5f);
}

// A prediction without a line still flies its ball and reports nothing: the line is optional to the
// code, whatever the level's checks say about it.
TEST(PredictionWithoutLine, PredictsWithoutFailing) {
  level_run::LevelRun run;
  ASSERT_TRUE(run.LoadEditedLevel("content/levels/level1.json", [](nlohmann::json& doc) {
    for (auto& o : doc["objects"])
      if (o.value("name", std::string()) == "Prediction") o["overrides"][0]["fields"]["line"] = nullptr;
  }));
  run.RunFrames(3);
  auto* sim = engine::FindObjectOfType<TrajectorySimulation>();
  ASSERT_NE(sim, nullptr);
  ASSERT_FALSE(sim->line);
  ASSERT_TRUE(sim->_hiddenBall) << "the start-up prediction ran";
  sim->_hiddenBallActor->SetOriginAndVelocity(Vector3(0, 500, 0), Vector3(0, 30, 0));
  sim->OnMove(Vector3(0, 500, 0));
  EXPECT_TRUE(sim->lineShown());
  EXPECT_EQ(sim->points().size(), static_cast<std::size_t>(sim->simulateFrame));
  sim->DisableTrajectory();
  for (const auto& e : run.Log()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
}

}  // namespace

namespace {

// A level may keep the geometry it hands the prediction inactive (a template of its own, like the
// reference ball): the copy in the prediction scene is switched on, so the hidden ball still lands.
TEST(PredictionGeometry, AnInactiveGeometryTemplateStillCollidesInThePrediction) {
  level_run::LevelRun run;
  ASSERT_TRUE(run.LoadEditedLevel("content/levels/level1.json", [](nlohmann::json& doc) {
    for (auto& o : doc["objects"])
      if (o.value("name", std::string()) == "Geometry") o["active"] = false;
  }));
  run.RunFrames(3);
  auto* sim = engine::FindObjectOfType<TrajectorySimulation>();
  ASSERT_NE(sim, nullptr);
  ASSERT_TRUE(sim->_hiddenBallActor);
  engine::Scene* sub = engine::SceneManager::GetSceneByName("PhysicsScene1");
  ASSERT_NE(sub, nullptr);
  ASSERT_EQ(sub->rootCount(), 2);
  for (engine::GameObject* root : sub->GetRootGameObjects()) EXPECT_TRUE(root->activeInHierarchy()) << root->name();
  // Dropped from above the left ledge (top at y = 4.3), the ball comes to rest on it.
  sim->_hiddenBallActor->SetOriginAndVelocity(Vector3(-4, 8, 0), Vector3::zero);
  sim->OnMove(Vector3(-4, 8, 0));
  ASSERT_FALSE(sim->points().empty());
  EXPECT_GT(sim->points().back().y, 4.3f);
  EXPECT_LT(sim->points().back().y, 5.5f);
}

}  // namespace
