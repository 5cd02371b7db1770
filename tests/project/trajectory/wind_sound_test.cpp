// The wind's sound follows the character in and out of wind zones by itself, and fades.

#include "project/trajectory/wind_sound.h"

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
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
    source->clip = "content/audio/wind_loop.ogg";
    wind->_source = source;
    run.RunFrames(2);
  }
  void TearDown() override {
    engine::Audio::Close();
    engine::AudioClip::ClearCache();
  }
  // The loopback device, so that the source really plays (isPlaying).
  void OpenAudio(int voices = 24) {
    engine::Audio::Close();
    engine::AudioOptions o;
    o.loopback = true;
    o.voices = voices;
    ASSERT_TRUE(engine::Audio::Open(o));
  }
  // What is heard of the source in each of the next `n` frames: its volume while it plays.
  std::vector<float> Volumes(int n) {
    std::vector<float> v;
    for (int i = 0; i < n; ++i) {
      run.RunFrames(1);
      v.push_back(source->isPlaying() ? source->volume : 0.0f);
    }
    return v;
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

// The loop starts from silence, rises by the same step every frame to the zone volume over the
// fade time, falls the same way once out of the wind and is stopped only when silent; entering
// again plays it again.
TEST_F(WindSoundTest, StartsSilentRisesAndFallsOverTheFadeTimeAndStopsWhenSilent) {
  OpenAudio();
  run.RunFrames(2);
  EXPECT_FALSE(source->isPlaying()) << "wind heard outside every zone";
  const float step = wind->_volume / wind->_fade / 60.0f;  // frames of 1/60 s
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "first entry" : "entering again");
    ball->GetComponent<engine::Rigidbody>()->MovePosition({100, 100, 0});
    std::vector<float> in = Volumes(30);
    int rising = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
      if (in[i] > 0.0f && in[i] < wind->_volume) ++rising;
      if (i > 0 && in[i - 1] > 0.0f && in[i] < wind->_volume) {
        EXPECT_NEAR(in[i] - in[i - 1], step, 1e-4f);
      }
    }
    const auto start = std::find_if(in.begin(), in.end(), [](float v) { return v > 0.0f; });
    ASSERT_NE(start, in.end()) << "no wind heard in the zone";
    EXPECT_LE(*start, step + 1e-4f) << "the loop starts loud, with a click";
    EXPECT_NEAR(rising, 15, 1) << "the fade in does not take the fade time";
    EXPECT_FLOAT_EQ(in.back(), wind->_volume);
    EXPECT_TRUE(source->isPlaying());

    ball->GetComponent<engine::Rigidbody>()->MovePosition({100, 90, 0});
    int falling = 0;
    for (int i = 0; i < 30; ++i) {
      run.RunFrames(1);
      if (source->volume > 0.0f && source->volume < wind->_volume) {
        ++falling;
        EXPECT_TRUE(source->isPlaying()) << "the loop is cut before it has faded out";
      }
    }
    EXPECT_NEAR(falling, 14, 1) << "the fade out does not take the fade time";
    EXPECT_FLOAT_EQ(source->volume, 0.0f);
    EXPECT_FALSE(source->isPlaying()) << "a silent loop keeps playing";
  }
}

TEST_F(WindSoundTest, WithoutAFadeTheVolumeJumps) {
  OpenAudio();
  wind->_fade = 0;
  wind->_volume = 0.6f;
  ball->GetComponent<engine::Rigidbody>()->MovePosition({100, 100, 0});
  std::vector<float> in = Volumes(4);
  const auto first = std::find_if(in.begin(), in.end(), [](float v) { return v > 0.0f; });
  ASSERT_NE(first, in.end());
  EXPECT_FLOAT_EQ(*first, 0.6f);
  EXPECT_TRUE(source->isPlaying());
  ball->GetComponent<engine::Rigidbody>()->MovePosition({100, 90, 0});
  std::vector<float> out = Volumes(4);
  const auto last = std::find_if(out.begin(), out.end(), [](float v) { return v < 0.6f; });
  ASSERT_NE(last, out.end());
  EXPECT_FLOAT_EQ(*last, 0.0f);
  EXPECT_FALSE(source->isPlaying());
}

// Triggers that are not wind zones neither start the wind nor, when left, end it; a zone whose
// trigger is switched off counts out as if left.
TEST_F(WindSoundTest, OnlyWindZonesCountAndASwitchedOffZoneCountsOut) {
  Zone("Gate", {101.5f, 100, 0}, "Untagged")->transform()->SetLocalScale({1, 1, 1});
  MoveTo({99, 100, 0});
  ASSERT_TRUE(wind->inWind());
  MoveTo({101.5f, 100, 0});  // into the plain trigger, still in zone A
  MoveTo({99, 100, 0});      // and out of it
  EXPECT_TRUE(wind->inWind()) << "leaving a plain trigger ended the wind";
  zoneA->GetComponent<engine::BoxCollider>()->SetEnabled(false);
  run.RunFrames(2);
  EXPECT_FALSE(wind->inWind());
}

// Switching the character off silences the wind and forgets the zones (no exit comes while it is
// off); switched on again it hears the zones it is in then, and only those.
TEST_F(WindSoundTest, SwitchingTheCharacterOffSilencesItAndForgetsTheZones) {
  OpenAudio();
  MoveTo({100, 100, 0});
  run.RunFrames(20);
  ASSERT_TRUE(source->isPlaying());
  ball->SetActive(false);
  EXPECT_FALSE(source->isPlaying()) << "the wind goes on after the character is switched off";
  ball->transform()->SetPosition({100, 90, 0});
  ball->SetActive(true);
  run.RunFrames(5);
  EXPECT_FALSE(wind->inWind()) << "a zone left while switched off still counts";
  EXPECT_FALSE(source->isPlaying());

  ball->SetActive(false);
  ball->transform()->SetPosition({100, 100, 0});
  ball->SetActive(true);
  run.RunFrames(5);
  EXPECT_TRUE(wind->inWind());
  EXPECT_TRUE(source->isPlaying()) << "switched on inside a zone, the wind stays silent";
}

// Out of the wind the sound asks nothing of the audio pool, so with every source busy it does
// not drop (and log) a wind sound every frame.
TEST_F(WindSoundTest, OutOfTheWindTheSoundAsksForNoSource) {
  OpenAudio(1);
  auto* hog = engine::GameObject::Create("Hog")->AddComponent<engine::AudioSource>();
  hog->clip = "content/audio/music_loop.ogg";
  hog->loop = true;
  hog->Play();
  run.RunFrames(1);
  ASSERT_TRUE(hog->isPlaying());
  engine::LogCapture log;
  const std::int64_t dropped = engine::Audio::droppedCount();
  run.RunFrames(10);
  EXPECT_EQ(engine::Audio::droppedCount(), dropped);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "WindSource"), 0);
}

}  // namespace
