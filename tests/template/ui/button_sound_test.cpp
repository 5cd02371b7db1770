// The click heard on button presses: one per press while the sound component is enabled, none
// once it is disabled, and a missing sound or a destroyed component is silently skipped.

#include "template/ui/button_sound.h"

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "tests/support/engine_test.h"
#include "tests/support/loopback_audio.h"

namespace {

// A button and a click sound; the loopback audio lets the clicks be counted.
class ButtonClick : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    button = engine::GameObject::Create("Button")->AddComponent<engine::Button>();
    engine::GameObject* holder = engine::GameObject::Create("ButtonSound");
    click = holder->AddComponent<engine::AudioSource>();
    click->clip = "content/audio/button.ogg";
    sound = holder->AddComponent<ButtonSound>();
    sound->_source = click;
  }
  test_support::LoopbackAudio audio;
  engine::Button* button = nullptr;
  engine::AudioSource* click = nullptr;
  ButtonSound* sound = nullptr;
};

TEST_F(ButtonClick, EachPressIsHeardOnceWhileEnabledAndNotAfter) {
  ASSERT_TRUE(button->Press());
  EXPECT_EQ(engine::Audio::voicesInUse(), 1);
  ASSERT_TRUE(button->Press());
  EXPECT_EQ(engine::Audio::voicesInUse(), 2) << "clicks overlap: each press plays its own";
  sound->SetEnabled(false);
  ASSERT_TRUE(button->Press());
  EXPECT_EQ(engine::Audio::voicesInUse(), 2) << "a disabled click sound hears no press";
  sound->SetEnabled(true);
  ASSERT_TRUE(button->Press());
  EXPECT_EQ(engine::Audio::voicesInUse(), 3) << "enabled again, it hears presses again, once each";
}

TEST_F(ButtonClick, NoSoundOrAGoneComponentIsSkipped) {
  sound->_source.Reset();
  EXPECT_TRUE(button->Press());
  EXPECT_EQ(engine::Audio::voicesInUse(), 0);
  sound->_source = click;
  engine::DestroyImmediate(sound->gameObject());
  EXPECT_TRUE(button->Press());
  EXPECT_EQ(engine::Audio::voicesInUse(), 0);
}

}  // namespace
