#pragma once
// Audio rendered into the loopback device for the time a test holds this, so that sounds really
// play and can be counted (Audio::voicesInUse) or heard (Audio::SetRenderSink). Hold it as a
// member of the fixture; it closes the device when the fixture goes.

#include <gtest/gtest.h>

#include "engine/audio/audio.h"

namespace test_support {

class LoopbackAudio {
 public:
  LoopbackAudio() {
    engine::AudioOptions o;
    o.loopback = true;
    EXPECT_TRUE(engine::Audio::Open(o)) << "the loopback audio device did not open";
  }
  ~LoopbackAudio() { engine::Audio::Close(); }
  LoopbackAudio(const LoopbackAudio&) = delete;
  LoopbackAudio& operator=(const LoopbackAudio&) = delete;
};

}  // namespace test_support
