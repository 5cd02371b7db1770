// The audio layer's cost per frame on the main thread (Audio::Update: listener, 16 playing sources
// moved, volumes, ducking, group switches) against the 0.1 ms budget, and, as references in the same
// run, the same update with no source playing and the loopback renderer's mixing of one 1/60 s frame
// (the extra cost of --audio-out; with a real device that mixing runs on OpenAL's own thread).
// Run with --benchmark_enable_random_interleaving=true --benchmark_repetitions=12 on a busy machine.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content_loader.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace {

// 16 looping sources (half of them 3D and moving), one listener on a moving camera.
struct Field {
  std::vector<engine::AudioSource*> sources;
  engine::GameObject* camera = nullptr;

  explicit Field(int playing) {
    engine::Engine::Reset();
    engine::content::ContentLoader::SetRoot(CANNON_SOURCE_DIR);
    engine::AudioOptions o;
    o.loopback = true;
    engine::Audio::Open(o);
    camera = engine::GameObject::Create("Camera");
    camera->AddComponent<engine::AudioListener>();
    for (int i = 0; i < playing; ++i) {
      auto* s = engine::GameObject::Create("Source")->AddComponent<engine::AudioSource>();
      s->clip = i % 2 ? "content/audio/wind_loop.ogg" : "content/audio/music_loop.ogg";
      s->loop = true;
      s->spatial = i % 2 == 1;
      s->duckMusic = i == 3;
      s->group = i % 4 == 0 ? engine::AudioGroup::Music : engine::AudioGroup::Sound;
      s->Play();
      sources.push_back(s);
    }
    engine::Audio::Update(0);  // starts them
  }
  ~Field() {
    engine::Audio::Close();
    engine::Engine::Reset();
  }
  void Move(float t) {
    camera->transform()->SetPosition(engine::Vector3(t, 5, -20));
    for (std::size_t i = 0; i < sources.size(); ++i)
      sources[i]->transform()->SetPosition(engine::Vector3(float(i) + t, float(i % 3), 0));
  }
};

void AudioUpdate(benchmark::State& state) {
  Field field(static_cast<int>(state.range(0)));
  float t = 0;
  for (auto _ : state) {
    field.Move(t += 0.01f);
    engine::Audio::Update(0);  // no samples rendered: the main thread's share with a real device
  }
  state.counters["voices"] = engine::Audio::voicesInUse();
}
BENCHMARK(AudioUpdate)->Arg(16)->Unit(benchmark::kMicrosecond);

void AudioUpdateNothingPlaying(benchmark::State& state) {
  Field field(0);
  float t = 0;
  for (auto _ : state) {
    field.Move(t += 0.01f);
    engine::Audio::Update(0);
  }
}
BENCHMARK(AudioUpdateNothingPlaying)->Unit(benchmark::kMicrosecond);

void AudioUpdateAndRenderFrame(benchmark::State& state) {
  Field field(static_cast<int>(state.range(0)));
  float t = 0;
  for (auto _ : state) {
    field.Move(t += 0.01f);
    engine::Audio::Update(1.0 / 60.0);  // plus mixing 735 stereo samples, as --audio-out does
  }
}
BENCHMARK(AudioUpdateAndRenderFrame)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
