// The character's look: a launch stretches its Look child (never the projectile itself), the pupils
// follow the flight, and the finish stands it on the platform's top.

#include "project/controllers/projectile_look.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "project/controllers/projectile_controller.h"
#include "tests/support/level_run.h"

using engine::Vector3;
using level_run::ExpectNear;

namespace {

class Look : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run.LoadLevel(1));
    run.RunFrames(3);
    projectile = engine::FindObjectOfType<ProjectileController>();
    look = engine::FindObjectOfType<ProjectileLook>();
    ASSERT_NE(look, nullptr);
    rest = look->transform()->localScale();
  }
  level_run::LevelRun run;
  ProjectileController* projectile = nullptr;
  ProjectileLook* look = nullptr;
  Vector3 rest;
};

TEST_F(Look, ALaunchStretchesTheLookAlongTheFlightAndLeavesTheProjectilesScaleToItsRules) {
  projectile->OnShootProjectile({0.6f, 0.8f, 0}, 12.0f, projectile->transform()->position());
  run.RunFrames(6);
  const Vector3 s = look->transform()->localScale();
  EXPECT_GT(s.z, rest.z * 1.05f) << "stretched along the flight";
  EXPECT_LT(s.x, rest.x);
  level_run::ExpectNear(projectile->transform()->localScale(),
                        projectile->StartingScale() * projectile->_projectileConfig.ShootingScale);
  run.RunFrames(30);
  level_run::ExpectNear(look->transform()->localScale(), rest);
  // Pupils sit towards the flight's direction on screen.
  const Vector3 v = projectile->_rigidbody->velocity();
  for (const auto& p : look->_pupils) {
    const Vector3 local = p->localPosition();
    EXPECT_GT(local.x * v.x + local.y * v.y, 0.0f);
  }
}

TEST_F(Look, AtTheFinishTheLookStandsOnTheTopSurfaceAndHopsAboveIt) {
  engine::GameObject* platform = engine::FindWithTag("FinishPlatform");
  const auto* box = platform->GetComponent<engine::BoxCollider>();
  const float top = platform->transform()->position().y +
                    (box->center().y + box->size().y * 0.5f) * platform->transform()->lossyScale().y;
  projectile->OnShootProjectile({0, 1, 0}, 1.0f, platform->transform()->position() + Vector3(1, 1, 0));
  projectile->EnableFinishAnimation();
  projectile->SetPosition(platform->transform()->position(), platform->transform()->localScale());
  const float radius = 0.5f * look->transform()->lossyScale().y;
  float lowest = 1e9f, highest = -1e9f;
  for (int i = 0; i < 90; ++i) {
    run.RunFrames(1);
    const float bottom = look->transform()->position().y - 0.5f * look->transform()->lossyScale().y;
    lowest = std::min(lowest, bottom);
    highest = std::max(highest, bottom);
  }
  EXPECT_NEAR(lowest, top, 0.02f) << "the look's lowest point rests on the top (radius " << radius << ")";
  EXPECT_GT(highest, top + 0.2f) << "it hops";
}

}  // namespace

namespace {

// The curves at known moments, with the shipped settings (0.3 at most over 0.25 s; hops of 0.45
// at 1.6 per second after a 0.2 s landing pause).
TEST_F(Look, TheSquashAndHopCurvesPassThroughTheirKnownPoints) {
  ASSERT_FLOAT_EQ(look->_squash, 0.3f);
  ASSERT_FLOAT_EQ(look->_squashTime, 0.25f);
  ASSERT_FLOAT_EQ(look->_hopHeight, 0.45f);
  ASSERT_FLOAT_EQ(look->_hopSpeed, 1.6f);
  struct Point {
    float t, squash, hop;
  };
  const Point points[] = {
      {-0.01f, 0, 0},
      {0.0f, 0, 0},
      {0.0625f, 0.3f * 0.70710678f * 0.75f, 0},  // a quarter of the squash
      {0.125f, 0.15f, 0},                        // half way: sin = 1, (1 - u) = 0.5
      {0.1875f, 0.3f * 0.70710678f * 0.25f, 0},
      {0.199f, 0.0365918f, 0},                   // the hop waits for the landing squash
      {0.25f, 0, 0.1119104f},                    // the squash is over, the hop under way
      {0.35625f, 0, 0.45f * 0.70710678f},        // an eighth of a hop in
      {0.5125f, 0, 0.45f},                       // top of the first hop
      {0.825f, 0, 0},                            // back on the surface
      {1.0f, 0, 0.45f * 0.77051324f},            // on its way up again (|sin 1.28 pi|)
  };
  for (const Point& p : points) {
    EXPECT_NEAR(look->SquashAt(p.t), p.squash, 2e-4f) << "t = " << p.t;
    EXPECT_NEAR(look->HopAt(p.t), p.hop, 2e-4f) << "t = " << p.t;
  }
  look->_squashTime = 0;
  EXPECT_EQ(look->SquashAt(0), 0.0f) << "no squash time, no squash";
}

// The projectile's state, set directly, and what the look does about each change. The curve's
// value is read from SquashAt (pinned above); here the order of phases and the axes are checked.
TEST_F(Look, EachStateChangeStartsItsOwnSquashOrStretchAndOnlyTheFinishPlaysTheBursts) {
  ASSERT_EQ(projectile->ProjectileStatus, ProjectileStatus::ISINCANON);
  ASSERT_EQ(look->_burst.size(), 2u);
  ASSERT_EQ(rest.x, 1.0f);
  const auto factorAfter = [&](ProjectileStatus to, int frames) {
    projectile->ProjectileStatus = to;
    run.RunFrames(frames);
    const Vector3 s = look->transform()->localScale();
    return Vector3(s.x / rest.x, s.y / rest.y, s.z / rest.z);
  };
  const auto burstsPlaying = [&] {
    int n = 0;
    for (const auto& b : look->_burst) n += b->isPlaying() ? 1 : 0;
    return n;
  };
  struct Step {
    ProjectileStatus to;
    enum { Stretch, Squash, Nothing } shape;
  };
  const Step steps[] = {
      {ProjectileStatus::ISFLY, Step::Stretch},      // launch
      {ProjectileStatus::ISINCANON, Step::Squash},   // a catch
      {ProjectileStatus::ISSTOP, Step::Nothing},     // lava: no squash
      {ProjectileStatus::ISFLY, Step::Stretch},
      {ProjectileStatus::ISFINISH, Step::Squash},
  };
  const float a = look->SquashAt(8.0f / 60);
  ASSERT_GT(a, 0.1f);
  for (const Step& step : steps) {
    SCOPED_TRACE(static_cast<int>(step.to));
    const Vector3 f = factorAfter(step.to, 8);
    switch (step.shape) {
      case Step::Stretch: ExpectNear(f, Vector3(1 - a * 0.5f, 1 - a * 0.5f, 1 + a)); break;
      case Step::Squash: ExpectNear(f, Vector3(1 + a, 1 - a, 1 + a)); break;
      case Step::Nothing: ExpectNear(f, Vector3::one); break;
    }
    EXPECT_EQ(burstsPlaying(), step.to == ProjectileStatus::ISFINISH ? 2 : 0);
    // The same state held: the curve runs out and the look is back at its rest scale.
    ExpectNear(factorAfter(step.to, 10), Vector3::one);
  }
}

// At the finish: where the look stands (a small settle onto the platform's top, never a jump) and
// when the hops begin, frame by frame from the landing.
struct FinishGap {
  float gap;    // projectile centre above the standing height
  bool settle;  // the look stands on the top, not at the centre
};
void PrintTo(const FinishGap& c, std::ostream* os) { *os << "gap " << c.gap << (c.settle ? " settles" : " stays"); }

class LookAtFinish : public Look, public testing::WithParamInterface<FinishGap> {};

TEST_P(LookAtFinish, ItSettlesOnlyASmallGapAndHopsAfterTheLandingPause) {
  const FinishGap c = GetParam();
  engine::GameObject* platform = engine::FindWithTag("FinishPlatform");
  const auto* box = platform->GetComponent<engine::BoxCollider>();
  const float top = platform->transform()->position().y +
                    (box->center().y + box->size().y * 0.5f) * platform->transform()->lossyScale().y;
  projectile->SetPosition(platform->transform()->position(), platform->transform()->localScale());
  const float radius = 0.5f * look->transform()->lossyScale().y;
  const Vector3 centre(platform->transform()->position().x, top + radius + c.gap, -0.3f);
  projectile->_rigidbody->SetPosition(centre);
  run.RunFrames(1);  // the body carries the projectile there
  ASSERT_NEAR(projectile->transform()->position().y, centre.y, 1e-4f);
  ASSERT_EQ(projectile->ProjectileStatus, ProjectileStatus::ISINCANON) << "the landing is this test's";
  projectile->EnableFinishAnimation();
  for (int frame = 1; frame <= 40; ++frame) {
    run.RunFrames(1);
    const float hop = look->HopAt(frame / 60.0f);
    const float r = 0.5f * look->transform()->lossyScale().y;
    const Vector3 p = look->transform()->position();
    ASSERT_NEAR(p.y, c.settle ? top + r + hop : centre.y + hop, 1e-4f) << "frame " << frame;
    ASSERT_NEAR(p.x, centre.x, 1e-4f);
    ASSERT_NEAR(p.z, centre.z, 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(Gaps, LookAtFinish,
                         testing::Values(FinishGap{0.02f, true}, FinishGap{0.1f, true}, FinishGap{0.5f, false},
                                         FinishGap{0.8f, false}));

TEST_F(Look, WithoutATaggedFinishPlatformTheLookStaysOnTheProjectilesCentre) {
  engine::GameObject* platform = engine::FindWithTag("FinishPlatform");
  const auto* box = platform->GetComponent<engine::BoxCollider>();
  const float top = platform->transform()->position().y +
                    (box->center().y + box->size().y * 0.5f) * platform->transform()->lossyScale().y;
  // Close above the platform, where a tagged one would settle the look onto its top.
  projectile->SetPosition(platform->transform()->position(), platform->transform()->localScale());
  const Vector3 centre(platform->transform()->position().x, top + 0.5f * look->transform()->lossyScale().y + 0.1f, 0);
  projectile->_rigidbody->SetPosition(centre);
  run.RunFrames(1);
  // The level and its hidden prediction copy both tag a finish platform.
  for (engine::GameObject* o; (o = engine::FindWithTag("FinishPlatform")) != nullptr;) o->SetTag("Untagged");
  projectile->EnableFinishAnimation();
  for (int frame = 1; frame <= 10; ++frame) {
    run.RunFrames(1);
    ExpectNear(look->transform()->position(), centre);
  }
}

// The pupils sit _pupilReach along the heading in the screen plane (seated: along the barrel; in
// flight: along the velocity; at the finish: down and to the right), and the eyes face the camera.
TEST_F(Look, ThePupilsLookAlongTheHeadingOfEachStateAndTheEyesFaceTheCamera) {
  ASSERT_FLOAT_EQ(look->_pupilReach, 0.25f);
  ASSERT_EQ(look->_pupils.size(), 2u);
  ASSERT_TRUE(look->_eyes);
  const auto expectPupils = [&](float x, float y) {
    for (const auto& p : look->_pupils) ExpectNear(p->localPosition(), Vector3(x * 0.25f, y * 0.25f, -0.42f));
    const engine::Quaternion r = look->_eyes->rotation();
    EXPECT_NEAR(std::fabs(r.w), 1.0f, 1e-4f) << "the eyes keep the world's orientation, facing the camera";
  };
  // Seated: the barrel's direction, the projectile's up (turned 90 degrees about z: pointing -x).
  projectile->transform()->SetRotation(engine::Quaternion::Euler(0, 0, 90));
  run.RunFrames(1);
  expectPupils(-1, 0);

  projectile->OnShootProjectile({0.6f, 0.8f, 0}, 12.0f, projectile->transform()->position());
  run.RunFrames(1);
  const Vector3 v = projectile->_rigidbody->velocity();
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  expectPupils(v.x / len, v.y / len);

  projectile->EnableFinishAnimation();
  run.RunFrames(1);
  expectPupils(0.6f / std::sqrt(0.52f), -0.4f / std::sqrt(0.52f));
}

// A look placed off the projectile's centre and at its own size comes back to that placement
// after a squash and after a finish.
TEST_F(Look, ALookComesBackToItsPlacedPositionAndScale) {
  engine::GameObject* extra = engine::GameObject::Create("Second look");
  extra->transform()->SetParent(projectile->transform(), false);
  extra->transform()->SetLocalPosition({0, 0.2f, 0.1f});
  extra->transform()->SetLocalScale({0.5f, 0.6f, 0.7f});
  auto* second = extra->AddComponent<ProjectileLook>();
  second->_projectile = projectile;
  run.RunFrames(1);
  projectile->ProjectileStatus = ProjectileStatus::ISFLY;
  run.RunFrames(8);
  const float a = second->SquashAt(8.0f / 60);
  ExpectNear(extra->transform()->localScale(), Vector3(0.5f * (1 - a * 0.5f), 0.6f * (1 - a * 0.5f), 0.7f * (1 + a)));
  projectile->ProjectileStatus = ProjectileStatus::ISFINISH;
  run.RunFrames(20);
  projectile->ProjectileStatus = ProjectileStatus::ISINCANON;
  run.RunFrames(20);
  ExpectNear(extra->transform()->localScale(), Vector3(0.5f, 0.6f, 0.7f));
  ExpectNear(extra->transform()->localPosition(), Vector3(0, 0.2f, 0.1f));
}

// A second finish (a replay in the same scene) hops from its own landing, not from the first one's.
TEST_F(Look, EachFinishTimesItsHopFromItsOwnLanding) {
  projectile->ProjectileStatus = ProjectileStatus::ISFINISH;
  run.RunFrames(40);
  projectile->ProjectileStatus = ProjectileStatus::ISFLY;
  run.RunFrames(5);
  projectile->ProjectileStatus = ProjectileStatus::ISFINISH;
  const float groundY = [&] {
    run.RunFrames(1);
    return look->transform()->position().y;
  }();
  run.RunFrames(9);  // 10 frames in: still the landing pause
  EXPECT_NEAR(look->transform()->position().y, groundY, 1e-4f);
}

}  // namespace
