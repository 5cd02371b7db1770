// The autoplay player over every level of the build list, headless on one core: how many times
// faster than real time it proves the levels (counter "speed_x": game seconds / wall seconds; the
// target is at least 20). The reference in the same run replays the same session's input without
// the player (the game's own frames), so "speed_x" of the two shows what choosing the shots costs.
//
//   build/bin/bench_autoplay --benchmark_enable_random_interleaving=true --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/support/project_root.h"
#include "engine/content/content_loader.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/scripted_input.h"
#include "engine/core/time.h"
#include "engine/platform/headless_platform.h"
#include "project/autoplay/autoplay_player.h"
#include "template/levels/scene_progression.h"

namespace {

namespace fs = std::filesystem;

using bench_support::ProjectRoot;

// Writes down the pointer input the player gives each frame, as a scripted timeline.
class Taping : public engine::IInputSource {
 public:
  // `events` outlives the tape (the platform that owns the tape goes with its run).
  Taping(autoplay::Player* player, std::shared_ptr<nlohmann::json> events) : player_(player), events_(std::move(events)) {}
  void Apply(std::int64_t frame) override {
    player_->Apply(frame);
    const engine::Vector3 p = engine::Input::mousePosition();
    if (p.x != x_ || p.y != y_) events_->push_back({{"frame", frame}, {"pointer", "move"}, {"x", p.x}, {"y", p.y}});
    x_ = p.x;
    y_ = p.y;
    if (engine::Input::GetMouseButtonDown(0)) events_->push_back({{"frame", frame}, {"pointer", "down"}});
    if (engine::Input::GetMouseButtonUp(0)) events_->push_back({{"frame", frame}, {"pointer", "up"}});
  }

 private:
  autoplay::Player* player_;
  std::shared_ptr<nlohmann::json> events_;
  float x_ = -1, y_ = -1;
};

struct Run {
  double gameSeconds = 0;
  double wallSeconds = 0;
  int exitCode = 1;
};

// One session from level 1 with a fresh data folder, until the input source ends it.
Run Play(std::unique_ptr<engine::IInputSource> input, std::int64_t frameLimit) {
  const fs::path data = fs::temp_directory_path() / ("cannon_bench_autoplay_" + std::to_string(::getpid()));
  fs::remove_all(data);
  engine::Engine::Reset();
  engine::InputFeed::Reset();
  engine::Prefs::SetDataDirectory(data.string());
  std::vector<engine::Problem> problems;  // a reset forgets the build list
  if (!engine::content::ContentLoader::Install(ProjectRoot(), problems)) return Run{};
  engine::HeadlessPlatform platform;
  platform.SetInputSource(std::move(input));
  platform.SetFrameLimit(frameLimit);
  engine::Engine::SetPlatform(&platform);
  const auto start = std::chrono::steady_clock::now();
  Run run;
  if (engine::SceneManager::LoadSceneImmediate(1)) {
    engine::Engine::Run();
    run.exitCode = 0;
  }
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.gameSeconds = static_cast<double>(engine::Time::frameCount()) / 60.0;
  engine::Engine::SetPlatform(nullptr);
  engine::Engine::Reset();
  engine::Application::ClearQuitRequest();
  fs::remove_all(data);
  return run;
}

struct Session {
  std::string timeline;
  std::int64_t frames = 0;
  bool won = false;
};

bool Install() {
  static bool ok = [] {
    engine::Log::SetStdoutEnabled(std::getenv("BENCH_LOG") != nullptr);  // BENCH_LOG=1 shows the log
    std::vector<engine::Problem> problems;
    return engine::content::ContentLoader::Install(ProjectRoot(), problems);
  }();
  return ok;
}

// The player's session, taped once for the reference.
const Session& Taped() {
  static Session session = [] {
    Session s;
    autoplay::Player player(autoplay::PlayerOptions{});
    auto events = std::make_shared<nlohmann::json>(nlohmann::json::array());
    const Run run = Play(std::make_unique<Taping>(&player, events), 0);
    s.won = player.finished() && !player.failed();
    s.frames = static_cast<std::int64_t>(std::lround(run.gameSeconds * 60.0));
    s.timeline = nlohmann::json{{"events", *events}}.dump();
    return s;
  }();
  return session;
}

void AutoplayAllLevels(benchmark::State& state) {
  if (!Install()) {
    state.SkipWithError("content does not install");
    return;
  }
  double game = 0, wall = 0;
  int levels = 0;
  for (auto _ : state) {
    auto player = std::make_unique<autoplay::Player>(autoplay::PlayerOptions{});
    autoplay::Player* raw = player.get();
    const Run run = Play(std::move(player), 0);
    if (!raw->finished() || raw->failed()) {
      state.SkipWithError("the player lost a level");
      return;
    }
    levels = static_cast<int>(raw->results().size());
    game += run.gameSeconds;
    wall += run.wallSeconds;
  }
  state.counters["levels"] = levels;
  state.counters["game_s"] = benchmark::Counter(game, benchmark::Counter::kAvgIterations);
  state.counters["speed_x"] = wall > 0 ? game / wall : 0;
}
BENCHMARK(AutoplayAllLevels)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Reference: the same session's input replayed, so the same frames without the player's search.
void ReplayAllLevels(benchmark::State& state) {
  if (!Install()) {
    state.SkipWithError("content does not install");
    return;
  }
  const Session& session = Taped();
  if (!session.won) {
    state.SkipWithError("the taped session lost a level");
    return;
  }
  double game = 0, wall = 0;
  for (auto _ : state) {
    const Run run = Play(std::make_unique<engine::ScriptedInput>(engine::ScriptedInput::Parse(session.timeline, "tape")),
                         session.frames);
    game += run.gameSeconds;
    wall += run.wallSeconds;
  }
  state.counters["game_s"] = benchmark::Counter(game, benchmark::Counter::kAvgIterations);
  state.counters["speed_x"] = wall > 0 ? game / wall : 0;
}
BENCHMARK(ReplayAllLevels)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
