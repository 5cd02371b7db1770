// The contact rules: one table row per tag, each row's effects checked; the finish zone slows once
// per zone, an obstacle keeps the flight going.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "project/controllers/canon_controller.h"
#include "project/controllers/collision_controller.h"
#include "project/controllers/projectile_controller.h"
#include "project/controllers/projectile_detector.h"
#include "project/managers/canon_manager.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "project/level/level_sounds.h"
#include "tests/support/level_run.h"

using engine::Quaternion;
using engine::Vector3;
using level_run::ExpectNear;

namespace {

class RulesInLevel : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run.LoadLevel(1));
    run.RunFrames(2);
  }
  level_run::LevelRun run;
};

// Flies the projectile down through `zones` "Finish" zones stacked below it; returns the speed
// left as a fraction of the entry speed.
float SpeedLeftAfterFinishZones(level_run::LevelRun& run, int zones) {
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  for (int i = 0; i < zones; ++i) {
    engine::GameObject* z = engine::GameObject::Create("SlowZone");
    z->SetTag("Finish");
    z->transform()->SetPosition({100, 100.0f - 3.0f * static_cast<float>(i), 0});
    z->transform()->SetLocalScale({4, 1, 4});
    z->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
  }
  engine::Rigidbody* body = projectile->_rigidbody.get();
  projectile->ProjectileStatus = ProjectileStatus::ISFLY;
  body->SetUseGravity(false);
  body->SetPosition({100, 102, 0});
  body->SetVelocity({0, -10, 0});
  engine::PhysicsWorld& world = engine::Physics::GetWorld(*projectile->gameObject()->scene());
  for (int i = 0; i < 40 * zones; ++i) world.Simulate(0.02f);
  (void)run;
  return -body->velocity().y / 10.0f;
}

TEST_F(RulesInLevel, AFinishZoneSlowsTheFlightOnceWhateverNumberOfCollidersEnterIt) {
  EXPECT_NEAR(SpeedLeftAfterFinishZones(run, 1), 0.4f, 1e-4f);
}

TEST_F(RulesInLevel, TwoFinishZonesLeaveSixteenPercent) {
  EXPECT_NEAR(SpeedLeftAfterFinishZones(run, 2), 0.16f, 1e-4f);
}


TEST_F(RulesInLevel, AnObstacleStopsGravityAndAnimationButTheFlightGoesOn) {
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  auto* rules = projectile->GetComponent<CollisionController>();
  ASSERT_NE(rules, nullptr);
  projectile->OnShootProjectile({0.6f, 0.8f, 0}, 10.0f, {100, 100, 0});
  const Vector3 v = projectile->_rigidbody->velocity();
  rules->OnContact("Obstacle");
  EXPECT_EQ(projectile->ProjectileStatus, ProjectileStatus::ISFLY);
  EXPECT_FALSE(projectile->_rigidbody->useGravity());
  EXPECT_FALSE(projectile->_animator->enabled());
  ExpectNear(projectile->_rigidbody->velocity(), v);
  rules->OnContact("Untagged");
  EXPECT_EQ(run.Count("laval") + run.Count("FinishPlat"), 0);
}

// What one row of the contact table does to a projectile in flight.
enum class Speed { Kept, Slowed, Stopped, Sinking };
enum class Announces { Nothing, LossAfterTwoSeconds, WinAfterFiveSeconds };
struct ContactCase {
  const char* tag;
  ProjectileStatus status;  // flight state after the contact
  bool gravity;             // gravity still on
  bool animator;            // animator still on
  Speed speed;
  bool terminal;            // the judging box goes off, the cannon timer stops and aiming freezes
  const char* log;          // info line written, or nullptr
  Announces announces;
};
void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.tag; }

const ContactCase kContactCases[] = {
    {"Obstacle", ProjectileStatus::ISFLY, false, false, Speed::Kept, false, nullptr, Announces::Nothing},
    {"Finish", ProjectileStatus::ISFLY, true, true, Speed::Slowed, false, nullptr, Announces::Nothing},
    {"FinishPlatform", ProjectileStatus::ISFINISH, false, true, Speed::Stopped, true, "FinishPlat",
     Announces::WinAfterFiveSeconds},
    {"Lava", ProjectileStatus::ISSTOP, false, false, Speed::Sinking, true, "laval", Announces::LossAfterTwoSeconds},
    {"LevelBorder", ProjectileStatus::ISFLY, true, true, Speed::Kept, true, "laval", Announces::LossAfterTwoSeconds},
};

class ContactRow : public RulesInLevel, public testing::WithParamInterface<ContactCase> {};

TEST_P(ContactRow, DoesWhatItsRuleSays) {
  const ContactCase& c = GetParam();
  ASSERT_NE(CollisionController::RuleFor(c.tag), nullptr);
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  auto* rules = projectile->GetComponent<CollisionController>();
  auto* manager = engine::FindObjectOfType<CanonManager>();
  ASSERT_NE(rules, nullptr);
  ASSERT_NE(manager, nullptr);
  auto* box = rules->GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  projectile->OnShootProjectile({0.6f, 0.8f, 0}, 10.0f, {100, 100, 0});
  run.RunFrames(1);
  engine::Rigidbody* body = projectile->_rigidbody.get();
  const Vector3 v = body->velocity();
  ASSERT_GT(v.magnitude(), 1.0f);
  const std::int64_t contact = engine::Time::frameCount();
  rules->OnContact(c.tag);

  EXPECT_EQ(projectile->ProjectileStatus, c.status);
  EXPECT_EQ(body->useGravity(), c.gravity);
  EXPECT_EQ(projectile->_animator->enabled(), c.animator);
  switch (c.speed) {
    case Speed::Kept: ExpectNear(body->velocity(), v); break;
    case Speed::Slowed: ExpectNear(body->velocity(), v * 0.4f); break;
    case Speed::Stopped: ExpectNear(body->velocity(), Vector3::zero); break;
    case Speed::Sinking: ExpectNear(body->velocity(), Vector3(0, -1, 0)); break;
  }
  EXPECT_EQ(box->enabled(), !c.terminal);
  EXPECT_EQ(manager->_rotateStatus, c.terminal ? RotateStatus::CantRotate : RotateStatus::CanRotate);
  EXPECT_EQ(run.Count("FinishPlat"), c.log != nullptr && std::string(c.log) == "FinishPlat" ? 1 : 0);
  EXPECT_EQ(run.Count("laval"), c.log != nullptr && std::string(c.log) == "laval" ? 1 : 0);
  if (c.status == ProjectileStatus::ISFINISH) {
    ASSERT_TRUE(rules->_finishPlat);
    EXPECT_LT(engine::Vector3::Distance(body->position(), rules->_finishPlat->position()), 3.0f)
        << "the projectile snaps onto the finish platform";
  }

  // A second contact of the same row changes nothing once the box is off.
  rules->OnContact(c.tag);
  if (c.terminal) {
    EXPECT_EQ(run.Count(c.log), 1);
  }

  const int wait = c.announces == Announces::WinAfterFiveSeconds ? 300 : 120;
  run.RunFrames(wait + 5);
  if (c.announces == Announces::Nothing) {
    EXPECT_TRUE(run.finishes().empty());
    return;
  }
  ASSERT_EQ(run.finishes().size(), 1u);
  EXPECT_EQ(run.finishes()[0].IsWin, c.announces == Announces::WinAfterFiveSeconds);
  EXPECT_EQ(run.finishes()[0].AmountOfPoints, c.announces == Announces::WinAfterFiveSeconds ? 200 : 50);
  EXPECT_NEAR(static_cast<double>(run.finishes()[0].frame - contact), wait, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Table, ContactRow, testing::ValuesIn(kContactCases),
                         [](const testing::TestParamInfo<ContactCase>& info) { return std::string(info.param.tag); });

TEST(ContactRules, EveryRowOfTheTableHasACaseAndNoTagHasTwoRows) {
  std::vector<std::string> tags;
  for (const ContactRule& r : CollisionController::Rules()) {
    EXPECT_FALSE(r.steps.empty()) << r.tag;
    tags.emplace_back(r.tag);
  }
  std::vector<std::string> cased;
  for (const ContactCase& c : kContactCases) cased.emplace_back(c.tag);
  std::sort(tags.begin(), tags.end());
  std::sort(cased.begin(), cased.end());
  EXPECT_EQ(tags, cased);
  EXPECT_EQ(CollisionController::RuleFor("Untagged"), nullptr);
}

// The rules change two bodies: the one on the projectile's object (read for the obstacle, slowed
// by the finish zone) and the judged body they were given (the obstacle's velocity goes on in it,
// the finish platform stops it, lava sinks it). Given a second body, each row's effect on it shows.
struct OwnBodyCase {
  const char* tag;
  bool gravity;      // the judged body's gravity afterwards
  bool takesFlight;  // its velocity becomes the projectile's at the contact
  Vector3 velocity;  // otherwise its velocity afterwards
};
void PrintTo(const OwnBodyCase& c, std::ostream* os) { *os << c.tag; }

class JudgedBody : public RulesInLevel, public testing::WithParamInterface<OwnBodyCase> {};

TEST_P(JudgedBody, TakesWhatItsRowSays) {
  const OwnBodyCase& c = GetParam();
  auto* projectile = engine::FindObjectOfType<ProjectileController>();
  auto* rules = projectile->GetComponent<CollisionController>();
  ASSERT_NE(rules, nullptr);
  engine::GameObject* other = engine::GameObject::Create("JudgedBody");
  other->transform()->SetPosition({-100, -100, 0});
  auto* judged = other->AddComponent<engine::Rigidbody>();
  judged->SetUseGravity(true);
  judged->SetVelocity({1, 2, 0});
  rules->_rigidbody = judged;
  projectile->OnShootProjectile({0.6f, 0.8f, 0}, 10.0f, {100, 100, 0});
  const Vector3 flight = projectile->_rigidbody->velocity();
  rules->OnContact(c.tag);
  EXPECT_EQ(judged->useGravity(), c.gravity);
  ExpectNear(judged->velocity(), c.takesFlight ? flight : c.velocity);
}

INSTANTIATE_TEST_SUITE_P(Table, JudgedBody,
                         testing::Values(OwnBodyCase{"Obstacle", true, true, {}},
                                         OwnBodyCase{"Finish", true, false, {1, 2, 0}},
                                         OwnBodyCase{"FinishPlatform", false, false, Vector3::zero},
                                         OwnBodyCase{"Lava", true, false, {0, -1, 0}},
                                         OwnBodyCase{"LevelBorder", true, false, {1, 2, 0}}),
                         [](const testing::TestParamInfo<OwnBodyCase>& info) { return std::string(info.param.tag); });

// The bounce sound: a solid without a rule of its own (a platform) or an obstacle is bounced off
// with the bounce cue; landing on the finish platform and falling into lava have their own sounds
// instead. The sounds are rendered on the loopback device and every cue of the level's sound table
// but the bounce is switched off, so each voice asked for during the fall is a bounce. A fast fall
// pushes the judged boxes (triggers inside the sphere) into the solid in the same step as the
// sphere's contact, and their overlap is reported first; a slow one touches with the sphere only.
// Either way the contact is judged once by its tag's rule.
struct BounceCase {
  const char* name;
  const char* tag;
  float speed;
  int bounces;
  ProjectileStatus status;  // after the contact
  bool animator;            // still on after the contact
};
void PrintTo(const BounceCase& c, std::ostream* os) { *os << c.name; }

class BounceSound : public RulesInLevel, public testing::WithParamInterface<BounceCase> {
 protected:
  void SetUp() override {
    RulesInLevel::SetUp();
    engine::AudioOptions o;
    o.loopback = true;
    ASSERT_TRUE(engine::Audio::Open(o));
    LevelSounds* sounds = LevelSounds::current();
    ASSERT_NE(sounds, nullptr);
    ASSERT_NE(sounds->Cue(LevelSounds::kBounce), nullptr);
    for (const std::string& cue : sounds->CueNames())
      if (cue != LevelSounds::kBounce) sounds->Cue(cue)->gameObject()->SetActive(false);
    projectile = engine::FindObjectOfType<ProjectileController>();
    projectile->ProjectileStatus = ProjectileStatus::ISFLY;
    projectile->_rigidbody->SetUseGravity(false);
  }
  void TearDown() override { engine::Audio::Close(); }

  engine::GameObject* MakeSolid(const char* tag) {
    engine::GameObject* solid = engine::GameObject::Create("Solid");
    solid->SetTag(tag);
    solid->transform()->SetPosition({100, 100, 0});
    solid->transform()->SetLocalScale({4, 1, 4});
    solid->AddComponent<engine::BoxCollider>();
    return solid;
  }
  // Drops the projectile from 2 units above the solid's centre at `speed` for two seconds.
  void Fall(float speed) {
    engine::Rigidbody* body = projectile->_rigidbody.get();
    body->SetPosition({100, 102, 0});
    body->SetVelocity({0, -speed, 0});
    engine::PhysicsWorld& world = engine::Physics::GetWorld(*projectile->gameObject()->scene());
    for (int i = 0; i < 100; ++i) world.Simulate(0.02f);
  }
  ProjectileController* projectile = nullptr;
};

TEST_P(BounceSound, IsAskedForOnASolidWithoutARuleOrAnObstacleOnlyAndTheContactIsJudgedOnce) {
  const BounceCase& c = GetParam();
  MakeSolid(c.tag);
  const int before = engine::Audio::voicesInUse();
  Fall(c.speed);
  EXPECT_EQ(engine::Audio::voicesInUse() - before, c.bounces);
  EXPECT_EQ(projectile->ProjectileStatus, c.status);
  EXPECT_EQ(projectile->_animator->enabled(), c.animator);
  EXPECT_EQ(run.Count("FinishPlat"), std::string(c.tag) == "FinishPlatform" ? 1 : 0);
  EXPECT_EQ(run.Count("laval"), std::string(c.tag) == "Lava" ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BounceSound,
    testing::Values(BounceCase{"PlatformFast", "Untagged", 10, 1, ProjectileStatus::ISFLY, true},
                    BounceCase{"PlatformSlow", "Untagged", 1, 1, ProjectileStatus::ISFLY, true},
                    BounceCase{"ObstacleFast", "Obstacle", 10, 1, ProjectileStatus::ISFLY, false},
                    BounceCase{"ObstacleSlow", "Obstacle", 1, 1, ProjectileStatus::ISFLY, false},
                    BounceCase{"FinishPlatformFast", "FinishPlatform", 10, 0, ProjectileStatus::ISFINISH, true},
                    BounceCase{"FinishPlatformSlow", "FinishPlatform", 1, 0, ProjectileStatus::ISFINISH, true},
                    BounceCase{"LavaFast", "Lava", 10, 0, ProjectileStatus::ISSTOP, false},
                    BounceCase{"LavaSlow", "Lava", 1, 0, ProjectileStatus::ISSTOP, false}),
    [](const testing::TestParamInfo<BounceCase>& info) { return std::string(info.param.name); });

// An obstacle left and met again is judged again: each visit stops the animation anew.
TEST_F(BounceSound, AnObstacleLeftAndMetAgainIsJudgedAgain) {
  MakeSolid("Obstacle");
  for (float speed : {10.0f, 1.0f, 10.0f}) {
    projectile->_animator->SetEnabled(true);
    Fall(speed);
    EXPECT_FALSE(projectile->_animator->enabled()) << "a visit at " << speed << " units/s";
    projectile->_rigidbody->SetPosition({100, 110, 0});
    projectile->_rigidbody->SetVelocity(engine::Vector3::zero);
    engine::Physics::GetWorld(*projectile->gameObject()->scene()).Simulate(0.02f);
  }
}

// A platform left and met again is bounced off again, however the contact began.
TEST_F(BounceSound, APlatformLeftAndMetAgainBouncesAgain) {
  MakeSolid("Untagged");
  const int before = engine::Audio::voicesInUse();
  for (float speed : {10.0f, 1.0f, 10.0f}) {
    Fall(speed);
    projectile->_rigidbody->SetPosition({100, 110, 0});
    projectile->_rigidbody->SetVelocity(engine::Vector3::zero);
    engine::Physics::GetWorld(*projectile->gameObject()->scene()).Simulate(0.02f);
  }
  EXPECT_EQ(engine::Audio::voicesInUse() - before, 3);
}

}  // namespace
