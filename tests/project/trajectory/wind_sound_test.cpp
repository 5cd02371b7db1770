// The wind's sound follows the character in and out of wind zones by itself, and fades.

#include "project/trajectory/wind_sound.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "tests/support/level_run.h"

using engine::Vector3;

namespace {

class WindSoundTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run.LoadLevel(1));
    run.RunFrames(2);
    // Far from the level's own parts: two overlapping zones side by side and a plain trigger.
    zoneA = Zone("ZoneA", {100, 100, 0}, "WindZone");
    zoneB = Zone("ZoneB", {103, 100, 0}, "WindZone");
    Zone("Other", {100, 110, 0}, "Untagged");
    // A body like the projectile's: two colliders (each reports its own enter and exit).
    ball = engine::GameObject::Create("Ball");
    ball->transform()->SetPosition({100, 90, 0});
    auto* rb = ball->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetIsKinematic(true);
    ball->AddComponent<engine::SphereCollider>()->SetRadius(0.4f);
    ball->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    wind = ball->AddComponent<WindSound>();
    source = engine::GameObject::Create("WindSource")->AddComponent<engine::AudioSource>();
    source->loop = true;
    wind->_source = source;
    run.RunFrames(2);
  }
  engine::GameObject* Zone(const char* name, Vector3 at, const char* tag) {
    engine::GameObject* z = engine::GameObject::Create(name);
    z->SetTag(tag);
    z->transform()->SetPosition(at);
    z->transform()->SetLocalScale({4, 4, 4});
    z->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    return z;
  }
  void MoveTo(Vector3 p) {
    ball->GetComponent<engine::Rigidbody>()->MovePosition(p);
    run.RunFrames(3);
  }
  level_run::LevelRun run;
  engine::GameObject *zoneA = nullptr, *zoneB = nullptr, *ball = nullptr;
  WindSound* wind = nullptr;
  engine::AudioSource* source = nullptr;
};

TEST_F(WindSoundTest, SoundsWhileInsideAnyZoneAndFadesInAndOut) {
  EXPECT_FALSE(wind->inWind());
  MoveTo({100, 110, 0});  // a trigger that is not a wind zone
  EXPECT_FALSE(wind->inWind());
  MoveTo({100, 100, 0});
  ASSERT_TRUE(wind->inWind());
  run.RunFrames(30);  // 0.25 s of fade in: full by now
  EXPECT_FLOAT_EQ(source->volume, wind->_volume);
  MoveTo({101.8f, 100, 0});  // in both zones
  MoveTo({103, 100, 0});     // only in B
  EXPECT_TRUE(wind->inWind());
  EXPECT_FLOAT_EQ(source->volume, wind->_volume) << "moving from one zone into the next keeps the sound";
  MoveTo({103, 90, 0});
  EXPECT_FALSE(wind->inWind());
  EXPECT_LT(source->volume, wind->_volume) << "fading out, not cut";
  EXPECT_GT(source->volume, 0.0f);
  run.RunFrames(30);
  EXPECT_FLOAT_EQ(source->volume, 0.0f);
}

TEST_F(WindSoundTest, AZoneThatGoesAwayWithoutAnExitIsCountedOut) {
  MoveTo({100, 100, 0});
  ASSERT_TRUE(wind->inWind());
  engine::Destroy(zoneA);
  run.RunFrames(2);
  EXPECT_FALSE(wind->inWind());
}

}  // namespace
