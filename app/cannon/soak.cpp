#include "app/cannon/soak.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace soak {
namespace {

// Keys the game and its samples read (R reloads the level; W, A, S, D and the arrows move the
// sample player; Space and Return are common confirm keys). Escape is left out: it may quit.
constexpr engine::KeyCode kKeys[] = {
    engine::KeyCode::R,       engine::KeyCode::W,         engine::KeyCode::A,
    engine::KeyCode::S,       engine::KeyCode::D,         engine::KeyCode::Space,
    engine::KeyCode::Return,  engine::KeyCode::UpArrow,   engine::KeyCode::DownArrow,
    engine::KeyCode::LeftArrow, engine::KeyCode::RightArrow, engine::KeyCode::LeftControl,
};

class RandomInput : public engine::IInputSource {
 public:
  explicit RandomInput(std::uint64_t seed) : rng_(seed) {}

  void Apply(std::int64_t) override {
    const float w = static_cast<float>(std::max(1, engine::Screen::width()));
    const float h = static_cast<float>(std::max(1, engine::Screen::height()));
    if (dragFramesLeft_ > 0) {
      // A drag moves a little each frame, sometimes off the screen's edge.
      x_ = std::clamp(x_ + Uniform(-25.f, 25.f), -0.1f * w, 1.1f * w);
      y_ = std::clamp(y_ + Uniform(-25.f, 25.f), -0.1f * h, 1.1f * h);
      engine::InputFeed::PointerMove(x_, y_);
      if (--dragFramesLeft_ == 0) engine::InputFeed::PointerUp(0);
    } else if (Chance(0.04)) {
      x_ = Uniform(0.f, w);
      y_ = Uniform(0.f, h);
      engine::InputFeed::PointerMove(x_, y_);
      engine::InputFeed::PointerDown(0);
      // Mostly taps and short drags, now and then a long aim.
      dragFramesLeft_ = Chance(0.3) ? 1 : static_cast<int>(Uniform(2.f, Chance(0.2) ? 240.f : 60.f));
    }
    for (auto& held : keys_) {
      if (held.framesLeft > 0 && --held.framesLeft == 0) engine::InputFeed::KeyUp(held.key);
    }
    std::erase_if(keys_, [](const HeldKey& k) { return k.framesLeft == 0; });
    // R reloads the level, so it is pressed rarely enough for levels to be played between reloads.
    if (Chance(0.01)) {
      const engine::KeyCode key = kKeys[static_cast<std::size_t>(Uniform(0.f, 1.f) * std::size(kKeys)) % std::size(kKeys)];
      if (key != engine::KeyCode::R || Chance(0.2)) {
        engine::InputFeed::KeyDown(key);
        keys_.push_back({key, static_cast<int>(Uniform(1.f, 90.f))});
      }
    }
  }

 private:
  struct HeldKey {
    engine::KeyCode key;
    int framesLeft;
  };
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }

  std::mt19937_64 rng_;
  int dragFramesLeft_ = 0;
  float x_ = 0, y_ = 0;
  std::vector<HeldKey> keys_;
};

// Resident and peak resident memory in KiB from /proc/self/status (0 where it cannot be read).
struct Memory {
  long rssKiB = 0;
  long peakKiB = 0;
};

Memory ReadMemory() {
  Memory m;
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") status >> m.rssKiB;
    else if (key == "VmHWM:") status >> m.peakKiB;
    status.ignore(4096, '\n');
  }
  return m;
}

}  // namespace

std::unique_ptr<engine::IInputSource> MakeRandomInput(std::uint64_t seed) { return std::make_unique<RandomInput>(seed); }

struct Watch::State {
  Options options;
  int logSink = -1;
  int frameHook = -1;
  int loadedListener = -1;
  std::int64_t framesSeen = 0;
  int sceneLoads = 0;
  int errors = 0;
  std::vector<std::string> firstErrors;
  int nextIndex = 1;
  // Resident memory each time the first scene of the build list opens again, i.e. once per round
  // through the whole list: the same scenes loaded again should not need more memory each round.
  std::vector<long> roundRssKiB;
};

Watch::Watch(const Options& options) : state_(std::make_unique<State>()) {
  State* s = state_.get();
  s->options = options;
  s->logSink = engine::Log::AddSink([s](const engine::LogEntry& e) {
    if (e.level != engine::LogLevel::Error) return;
    ++s->errors;
    if (s->firstErrors.size() < 10) s->firstErrors.push_back(fmt::format("[frame {}] {}", e.frame, e.text));
  });
  s->loadedListener = engine::SceneManager::AddSceneLoadedListener([s](engine::Scene& scene) {
    ++s->sceneLoads;
    if (scene.buildIndex() == 0) s->roundRssKiB.push_back(ReadMemory().rssKiB);
  });
  // At least five rounds through the build list, each scene open for 1 to 10 s of game time.
  const int count = std::max(1, engine::SceneManager::sceneCountInBuildSettings());
  if (s->options.framesPerScene <= 0)
    s->options.framesPerScene = static_cast<int>(std::clamp<std::int64_t>(s->options.frames / (5 * count), 60, 600));
  s->frameHook = engine::Engine::AddFrameStartHook([s] {
    ++s->framesSeen;
    const int count = engine::SceneManager::sceneCountInBuildSettings();
    if (count <= 0 || s->framesSeen % s->options.framesPerScene != 0) return;
    if (engine::SceneManager::isLoadPending()) return;
    engine::SceneManager::LoadScene(s->nextIndex % count);
    s->nextIndex = (s->nextIndex + 1) % count;
  });
}

Watch::~Watch() {
  if (state_->logSink >= 0) engine::Log::RemoveSink(state_->logSink);
  if (state_->frameHook >= 0) engine::Engine::RemoveHook(state_->frameHook);
  if (state_->loadedListener >= 0) engine::SceneManager::RemoveListener(state_->loadedListener);
}

int Watch::framesPerScene() const { return state_->options.framesPerScene; }

int Watch::Finish() {
  State* s = state_.get();
  const std::int64_t framesRun = s->framesSeen;
  engine::Log::RemoveSink(s->logSink);
  s->logSink = -1;
  const Memory m = ReadMemory();
  int code = 0;

  fmt::print("soak: frames run {} of {}, scene loads {}, error lines {}, peak memory {} MiB (resident now {} MiB)\n",
             framesRun, s->options.frames, s->sceneLoads, s->errors, m.peakKiB / 1024, m.rssKiB / 1024);
  if (framesRun < s->options.frames) {
    fmt::print("soak: FAILED: the run stopped after {} of {} frames\n", framesRun, s->options.frames);
    code = 1;
  }
  if (s->errors > 0) {
    fmt::print("soak: FAILED: {} error line(s); the first:\n", s->errors);
    for (const auto& e : s->firstErrors) fmt::print("soak:   {}\n", e);
    code = 1;
  }
  // Growth: from the second round on (the first fills caches and pools), memory rising every
  // round and ending more than 16 MiB and 10% above the second round's.
  const auto& r = s->roundRssKiB;
  if (r.size() >= 4) {
    bool rising = true;
    for (std::size_t i = 2; i < r.size(); ++i) rising = rising && r[i] > r[i - 1];
    const long grown = r.back() - r[1];
    fmt::print("soak: resident memory per round through the build list: {} MiB at round 2, {} MiB at round {}\n",
               r[1] / 1024, r.back() / 1024, r.size());
    if (rising && grown > 16 * 1024 && grown * 10 > r[1]) {
      fmt::print("soak: FAILED: memory grew in every round, by {} MiB in {} rounds\n", grown / 1024, r.size() - 1);
      code = 1;
    }
  } else {
    fmt::print("soak: {} round(s) through the build list: too few to judge memory growth\n", r.size());
  }
  if (code == 0) fmt::print("soak: passed\n");
  return code;
}

}  // namespace soak
