// minimal_game: a game of one scene on the CannonEngine package (the engine and the template).
//
//   minimal_game [--headless] [--frames N] [--input FILE] [--root DIR] [--data-dir DIR]
//                [--audio-out FILE] [--screenshot FILE] [--validate]
//
// --root is the folder holding content/build.json (default: the current folder). --headless runs
// without a window on fixed 1/60 s frames and prints the log; --input plays a scripted input file
// (the engine's format, e.g. tap_twice.json); --audio-out renders the run's sound to a WAV file
// instead of the output device; --screenshot writes the window's last frame to a PNG file at exit;
// --validate checks the content files and exits.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/content/content_loader.h"
#include "engine/content/content_validator.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/scripted_input.h"
#include "engine/platform/headless_platform.h"
#include "engine/platform/sdl_platform.h"
#include "engine/ui/frame_drawer.h"

namespace {

struct Options {
  bool headless = false;
  bool validate = false;
  long long frames = 0;  // 0: until the window closes
  std::string input, root = ".", dataDir, audioOut, screenshot;
};

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string frames;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--validate") {
      o.validate = true;
    } else if (a == "--frames" && value(frames)) {
      o.frames = std::atoll(frames.c_str());
    } else if ((a == "--input" && value(o.input)) || (a == "--root" && value(o.root)) ||
               (a == "--data-dir" && value(o.dataDir)) || (a == "--audio-out" && value(o.audioOut)) ||
               (a == "--screenshot" && value(o.screenshot))) {
    } else {
      std::fprintf(stderr, "minimal_game: unknown or incomplete argument '%s'\n", a.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) return 2;

  if (o.validate) {
    engine::content::ContentValidator validator(o.root);
    const auto report = validator.ValidateAll();
    for (const auto& p : report.problems) std::printf("%s\n", p.ToString().c_str());
    std::fprintf(stderr, "minimal_game: %d file(s) checked, %zu problem(s)\n", report.filesChecked,
                 report.problems.size());
    return report.problems.empty() ? 0 : 1;
  }

  // The saved value lives in this game's own folder, not the engine's default one.
  if (o.dataDir.empty())
    o.dataDir = (std::filesystem::path(engine::Prefs::DefaultDataDirectory()).parent_path() / "minimal_game").string();
  engine::Prefs::SetDataDirectory(o.dataDir);

  std::vector<engine::Problem> problems;
  if (!engine::content::ContentLoader::Install(o.root, problems)) {
    for (const auto& p : problems) std::fprintf(stderr, "%s\n", p.ToString().c_str());
    return 1;
  }

  std::unique_ptr<engine::IInputSource> input;
  if (!o.input.empty()) {
    try {
      auto scripted = std::make_unique<engine::ScriptedInput>(engine::ScriptedInput::Load(o.input));
      if (auto size = scripted->screenSize()) engine::InputFeed::SetScreenSize(size->first, size->second);
      input = std::move(scripted);
    } catch (const engine::DataError& e) {
      for (const auto& p : e.problems()) std::fprintf(stderr, "%s\n", p.ToString().c_str());
      return 1;
    }
  }

  std::unique_ptr<engine::IPlatform> platform;
  if (!o.headless) {
    engine::SdlPlatformOptions window;
    window.title = "Minimal game";
    window.frameLimit = o.frames;
    window.captureFrames = !o.screenshot.empty();
    std::string error;
    if (auto sdl = engine::SdlPlatform::Create(window, &error)) {
      sdl->SetInputSource(std::move(input));
      platform = std::move(sdl);
    } else {
      std::fprintf(stderr, "minimal_game: %s; running headless\n", error.c_str());
    }
  }
  if (!platform) {
    auto headless = std::make_unique<engine::HeadlessPlatform>();
    engine::FrameDrawer::Install();
    headless->SetInputSource(std::move(input));
    headless->SetFrameLimit(o.frames);
    platform = std::move(headless);
  }
  engine::Engine::SetPlatform(platform.get());
  // A window plays sound on the output device, --audio-out renders it to a file; a headless run
  // without it stays silent.
  if (!o.headless || !o.audioOut.empty()) {
    engine::AudioOptions audio;
    audio.outputFile = o.audioOut;
    std::string error;
    if (!engine::Audio::Open(audio, &error) && !o.audioOut.empty()) {
      std::fprintf(stderr, "minimal_game: --audio-out %s: %s\n", o.audioOut.c_str(), error.c_str());
      return 1;
    }
  }

  int code = 0;
  if (engine::SceneManager::LoadSceneImmediate(0)) {
    engine::Engine::Run();
  } else {
    code = 1;
  }
  if (!o.screenshot.empty()) {
    std::string error;
    if (!engine::FrameDrawer::WriteLastFrame(o.screenshot, &error)) {
      std::fprintf(stderr, "minimal_game: --screenshot %s: %s\n", o.screenshot.c_str(), error.c_str());
      code = 1;
    }
  }
  engine::Prefs::Save();
  engine::SceneManager::UnloadAll();
  engine::Audio::Close();
  engine::Engine::SetPlatform(nullptr);
  if (engine::Prefs::FailedSaves() > 0) code = 1;
  return code;
}
