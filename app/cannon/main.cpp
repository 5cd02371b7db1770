// build/bin/cannon: the game, and the content checker (--validate).
//
// Without --headless the game opens a window (SDL2 + OpenGL); when no window can be opened it falls
// back to the headless platform with a warning. Headless runs print every log line to standard
// output as "[frame N] [level] text". --screenshot FILE writes the last drawn frame as a PNG; with
// --headless it draws offscreen (EGL, no display server needed). A window run plays sound on the
// output device; a headless one is silent unless --audio asks for the device or --audio-out FILE
// renders the session's mix to a WAV file in game time.

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/cannon/autoplay_run.h"
#include "project/autoplay/defence_bot.h"
#include "app/cannon/data_folder_start.h"
#include "app/cannon/frame_times.h"
#include "app/cannon/generate_run.h"
#include "app/cannon/prove_run.h"
#include "app/cannon/soak.h"
#include "app/cannon/watch.h"
#include "engine/audio/audio.h"
#include "engine/content/content_loader.h"
#include "engine/content/content_validator.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/scripted_input.h"
#include "engine/core/time.h"
#include "engine/platform/headless_platform.h"
#include "engine/platform/offscreen_platform.h"
#include "engine/platform/recording_platform.h"
#include "engine/platform/sdl_platform.h"
#include "engine/ui/frame_drawer.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  bool headless = false;
  std::string scene;
  std::optional<int> level;
  long long frames = 0;
  std::string input;
  std::string dataDir;
  std::string root;
  bool rootGiven = false;
  std::vector<std::string> validate;
  bool validateRequested = false;
  bool prove = false;  // --prove (with --validate): the shot planner's proof of each level
  std::vector<std::string> proveFiles;  // files after --prove: checked and proven as --validate's
  std::string window;      // "WxH"
  int width = 540;
  int height = 960;
  std::string screenshot;  // PNG written from the last drawn frame
  long long soak = 0;  // frames of a soak run (app/cannon/soak.h); 0: no soak
  std::uint64_t seed = 1;
  bool autoplay = false;
  std::string levels;  // --levels all|N|A-B (with --autoplay)
  std::string record;  // --record FILE: the session's input timeline
  bool watch = false;  // --watch: reload the scene when its files change
  std::string audioOut;  // WAV file of the session's mix
  bool audio = false;    // the output device in a headless run
  std::string frameTimes;  // --frame-times FILE (app/cannon/frame_times.h)
  std::optional<std::uint64_t> generate;  // --generate SEED (app/cannon/generate_run.h)
  int difficulty = 5;
  std::string out;
};

// "540x960" -> 540, 960; false for anything else or sizes outside 1..16384.
bool ParseWindowSize(const std::string& text, int& w, int& h) {
  const auto x = text.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  const std::string a = text.substr(0, x), b = text.substr(x + 1);
  auto digits = [](const std::string& s) { return s.size() <= 5 && s.find_first_not_of("0123456789") == std::string::npos; };
  if (!digits(a) || !digits(b)) return false;
  w = std::stoi(a);
  h = std::stoi(b);
  return w >= 1 && h >= 1 && w <= 16384 && h <= 16384;
}

std::atomic<bool> g_stopRequested{false};
std::atomic<bool> g_frameLoopRunning{false};

// In the frame loop a stop request ends the run at the next frame, which saves and cleans up.
// Before the loop (loading), or on a second request, nothing would see the flag soon enough, so
// the process ends at once: every save is atomic, so an exit at any moment loses nothing stored.
extern "C" void OnStopSignal(int signal) {
  if (!g_frameLoopRunning.load() || g_stopRequested.exchange(true)) ::_exit(128 + signal);
}

// The project root holds content/build.json. Default: the current directory when it has one, else
// the folder two levels above the executable (build/bin/cannon -> the source tree).
std::string FindRoot(const std::string& given, const char* argv0) {
  if (!given.empty()) return given;
  std::error_code ec;
  if (fs::exists("content/build.json", ec)) return ".";
  fs::path exe = fs::weakly_canonical(fs::path(argv0), ec);
  for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
    if (fs::exists(p / "content" / "build.json", ec)) return p.string();
  return ".";
}

int RunValidate(const Options& o) {
  engine::content::ContentValidator validator(o.root);
  engine::content::ValidationReport report =
      // Relative files are under --root when it is given (as --scene's are), else under the
      // current folder.
      o.validate.empty() ? validator.ValidateAll() : validator.ValidateFiles(o.validate, o.rootGiven ? o.root : ".");
  for (const auto& p : report.problems) fmt::print("{}\n", p.ToString());
  if (o.prove) {
    std::set<std::string> broken;
    for (const auto& p : report.problems) broken.insert(p.file);
    const prove_run::Tally t = prove_run::Prove(o.root, o.validate, o.rootGiven ? o.root : ".", broken);
    fmt::print(stderr, "cannon: {} level(s) proven winnable, {} not winnable{}\n", t.proven, t.unwinnable,
               t.skipped > 0 ? fmt::format(", {} scene(s) not levels", t.skipped) : "");
    if (t.unwinnable > 0 && report.problems.empty()) return 1;
  }
  if (!report.problems.empty()) {
    fmt::print(stderr, "cannon: {} problem(s) in {} file(s) checked\n", report.problems.size(),
               report.filesChecked);
    return 1;
  }
  fmt::print(stderr, "cannon: {} file(s) checked, no problems\n", report.filesChecked);
  return 0;
}

// Chooses the platform: a window unless --headless; with --headless and --screenshot an offscreen
// GL target (the frames must be drawn to be captured), else no drawing at all. Null on a failure
// that makes the run pointless (a screenshot that cannot be drawn), after printing why.
std::unique_ptr<engine::IPlatform> CreatePlatform(const Options& o, std::unique_ptr<engine::IInputSource> input) {
  std::string error;
  if (!o.headless) {
    engine::SdlPlatformOptions options;
    options.width = o.width;
    options.height = o.height;
    options.title = "Cannon";  // the game's name in the window's title bar
    options.captureFrames = !o.screenshot.empty();
    options.frameLimit = o.frames;
    if (auto window = engine::SdlPlatform::Create(options, &error)) {
      window->SetInputSource(std::move(input));
      return window;
    }
    engine::Log::Warningf("{}; running headless (use --headless to silence this)", error);
  }
  if (!o.screenshot.empty()) {
    auto offscreen = engine::OffscreenPlatform::Create(o.width, o.height, &error);
    if (!offscreen) {
      fmt::print(stderr, "cannon: --screenshot {}: {}\n", o.screenshot, error);
      return nullptr;
    }
    offscreen->SetInputSource(std::move(input));
    offscreen->SetFrameLimit(o.frames);
    return offscreen;
  }
  auto headless = std::make_unique<engine::HeadlessPlatform>();
  engine::FrameDrawer::Install();  // overlay drawers still run; nothing is drawn without GL
  if (!o.window.empty()) engine::InputFeed::SetScreenSize(o.width, o.height);
  headless->SetInputSource(std::move(input));
  headless->SetFrameLimit(o.frames);
  return headless;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  Options o;
  CLI::App app{"cannon: a casual 3D cannon game.\nWith --validate, checks the content files instead of playing."};
  app.add_flag("--headless", o.headless, "Run without a window (fixed 1/60 s frames, log on stdout)");
  auto* sceneOpt = app.add_option("--scene", o.scene, "Open this scene file first: a path relative to the project root that stays under it, "
                                                      "e.g. content/levels/level1.json");
  app.add_option("--level", o.level, "Open this build index first (0 is the first scene)")
      ->check(CLI::Range(0, 100000))
      ->excludes(sceneOpt);
  app.add_option("--frames", o.frames, "Stop after this many frames (0 = run until the game quits)")
      ->check(CLI::Range(0LL, 1000000000000LL));
  app.add_option("--input", o.input, "Scripted input file (format in docs/input.md)")->check(CLI::ExistingFile);
  app.add_option("--data-dir", o.dataDir, "Folder for the preferences file (default $XDG_DATA_HOME/cannon)")
      ->check(CLI::Validator([](const std::string& v) { return v.empty() ? std::string("a folder is needed") : ""; },
                             "DIR"));
  app.add_option("--root", o.root, "Project root holding content/ (default: found from the current folder or the executable)")
      ->check(CLI::ExistingDirectory);
  auto* windowOpt = app.add_option("--window", o.window, "Window (or offscreen frame) size in pixels, e.g. 540x960 (the default)");
  app.add_option("--screenshot", o.screenshot,
                 "Write the last drawn frame to this PNG file at exit (with --headless: drawn offscreen; "
                 "--frames defaults to 60, except with --autoplay --levels, which ends after its last win)");
  auto* validateOpt = app.add_option("--validate", o.validate,
                                     "Check the build list and every scene and template (or only the files and folders given); "
                                     "print every problem as 'file: path: message', exit 1 if any");
  validateOpt->expected(0, -1);
  auto* proveOpt = app.add_option("--prove", o.proveFiles,
                                  "With --validate: also prove each level winnable with the autoplay planner (the build list's "
                                  "levels, or the files given); print 'winnable in N shots, tightest margin X %' or why not, "
                                  "exit 1 if one is not");
  proveOpt->expected(0, -1)->needs(validateOpt);
  app.add_option("--soak", o.soak, "Soak run: play this many frames across every scene with random input, then report "
                                   "(exit 1 on error lines or growing memory); implies --headless")
      ->check(CLI::Range(1LL, 1000000000LL))
      ->excludes("--input")
      ->excludes("--frames");
  app.add_option("--seed", o.seed, "Seed of the soak run's random input (default 1)");
  app.add_option("--frame-times", o.frameTimes,
                 "Write each frame's work time in milliseconds to this file and log a summary (max, frames above 20 ms)");
  auto* autoplayOpt = app.add_flag("--autoplay", o.autoplay,
                                   "Play the levels by themselves through the pointer input (docs/autoplay.md); with --scene FILE, "
                                   "prove that file: win it from a fresh data folder and stop, exit 1 if it is lost")
                          ->excludes("--input")
                          ->excludes("--soak");
  app.add_option("--levels", o.levels,
                 "With --autoplay: win these levels in order from a fresh data folder (all, N or A-B), "
                 "stop after the last, exit 1 if one is lost")
      ->needs(autoplayOpt)
      ->excludes(sceneOpt)
      ->excludes("--level");

  app.add_option("--record", o.record,
                 "Write the session's input timeline (by hand or by --autoplay) to this file, in the format "
                 "--input reads, with each frame's time step when it is not 1/60 s");
  app.add_option("--audio-out", o.audioOut,
                 "Render the whole session's sound to this WAV file (16-bit stereo, 44.1 kHz) in game time, "
                 "instead of playing it");
  app.add_flag("--audio", o.audio, "Play sound on the output device in a headless run too (a window run always does)");

  app.add_flag("--watch", o.watch,
               "Reload the running scene when its file or a template it uses changes; a file that does not "
               "validate leaves the scene running and shows the problems on screen")
      ->excludes("--soak");

  auto* generateOpt = app.add_option("--generate", o.generate,
                                     "Generate a level from this seed, prove it winnable and write it to --out "
                                     "(project/generator/; docs/generator.md)");
  app.add_option("--difficulty", o.difficulty, "With --generate: difficulty 1 (like levels 1-5) to 10 (like 26-30), default 5")
      ->check(CLI::Range(1, 10))
      ->needs(generateOpt);
  app.add_option("--out", o.out, "With --generate: the level file to write")->needs(generateOpt);
  generateOpt->excludes(validateOpt)->excludes(autoplayOpt);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);  // prints the message (and --help) and returns a non-zero code for errors
  }
  o.validateRequested = validateOpt->count() > 0;
  // "--validate" with no files arrives as one empty value.
  std::erase_if(o.validate, [](const std::string& v) { return v.empty(); });
  o.prove = proveOpt->count() > 0;
  for (const std::string& f : o.proveFiles)
    if (!f.empty()) o.validate.push_back(f);
  o.rootGiven = !o.root.empty();
  o.root = FindRoot(o.root, argv[0]);
  if (windowOpt->count() > 0 && !ParseWindowSize(o.window, o.width, o.height)) {
    fmt::print(stderr, "cannon: --window {}: expected WIDTHxHEIGHT with sizes 1 to 16384, e.g. 540x960\n", o.window);
    return 2;
  }
  // A defence field given with --autoplay --scene is played by the defence bot.
  std::error_code sceneError;
  engine::content::ContentLoader::SetRoot(o.root);
  const bool defenceField = o.autoplay && !o.scene.empty() &&
                            engine::content::ContentLoader::IsUnderRoot(o.scene, nullptr) &&
                            fs::is_regular_file(fs::path(o.root) / o.scene, sceneError) &&
                            autoplay_run::IsDefenceField(o.root, o.scene);
  // A proving autoplay run (--levels, or --scene: that one level file) ends by itself after its last
  // win; another screenshot run needs an end.
  const bool proving = o.autoplay && (!o.levels.empty() || (!o.scene.empty() && !defenceField));
  if (!o.screenshot.empty() && o.frames == 0 && !proving) o.frames = 60;

  if (o.validateRequested) return RunValidate(o);
  if (o.generate) {
    if (o.out.empty()) {
      fmt::print(stderr, "cannon: --generate needs --out FILE, the level file to write\n");
      return 2;
    }
    return generate_run::Run(o.root, *o.generate, o.difficulty, o.out);
  }

  std::optional<autoplay_run::FreshDataFolder> freshData;
  if (proving && o.dataDir.empty()) {
    freshData.emplace();
    if (freshData->path().empty()) {
      fmt::print(stderr, "cannon: --autoplay: cannot make a fresh data folder under {}\n", fs::temp_directory_path().string());
      return 1;
    }
    o.dataDir = freshData->path();
  }
  bool homeless = false;
  const std::string dataDir = o.dataDir.empty() ? engine::Prefs::DefaultDataDirectory(&homeless) : o.dataDir;
  engine::Prefs::SetDataDirectory(dataDir);
  if (homeless) {
    std::error_code ec;
    engine::Log::Warningf("DATA: [{}] neither HOME nor XDG_DATA_HOME is set; progress is kept in {} (give --data-dir "
                          "to choose the folder)",
                          dataDir, fs::absolute(dataDir, ec).string());
  }
  // Locked before anything can write the folder (an autoplay range stores its first level): a
  // copy refused here must leave a running copy's files as they are. Held for the whole run.
  const auto dataFolder = data_folder_start::Open(dataDir, !o.headless);
  if (!dataFolder) return 1;

  std::unique_ptr<engine::IInputSource> input;
  if (o.soak > 0) {
    o.headless = true;
    o.frames = o.soak;
    input = soak::MakeRandomInput(o.seed);
  } else if (!o.input.empty()) {
    try {
      auto scripted = std::make_unique<engine::ScriptedInput>(engine::ScriptedInput::Load(o.input));
      if (auto size = scripted->screenSize()) {
        engine::InputFeed::SetScreenSize(size->first, size->second);
        // The script's screen is the frame size unless --window says otherwise.
        if (o.window.empty()) o.width = size->first, o.height = size->second;
      }
      input = std::move(scripted);
    } catch (const engine::DataError& e) {
      for (const auto& p : e.problems()) fmt::print(stderr, "{}\n", p.ToString());
      return 1;
    }
  }

  std::vector<engine::Problem> problems;
  if (!engine::content::ContentLoader::Install(o.root, problems)) {
    for (const auto& p : problems) fmt::print(stderr, "{}\n", p.ToString());
    return 1;
  }

  int first = 0;
  autoplay::Player* player = nullptr;
  autoplay::DefenceBot* defenceBot = nullptr;
  if (defenceField) {
    // A defence field is played by the defence bot; it ends the run when the field is decided.
    auto bot = std::make_unique<autoplay::DefenceBot>();
    defenceBot = bot.get();
    input = std::move(bot);
  } else if (o.autoplay && o.scene.empty()) {
    int from = 1, to = -1;
    if (!o.levels.empty()) {
      std::string error;
      if (!autoplay_run::ParseLevels(o.levels, engine::SceneManager::sceneCountInBuildSettings() - 1, from, to, error)) {
        fmt::print(stderr, "cannon: --levels {}\n", error);
        return 2;
      }
      first = from;
    }
    auto made = autoplay_run::MakePlayer(from, to, !o.levels.empty());
    player = made.get();
    input = std::move(made);
  }
  if (!o.scene.empty()) {
    std::error_code ec;
    std::string why;
    if (!engine::content::ContentLoader::IsUnderRoot(o.scene, &why)) {
      fmt::print(stderr, "cannon: --scene {}: {}; a scene path is under the project root {}, e.g. "
                         "content/levels/level1.json\n",
                 o.scene, why, o.root);
      return 2;
    }
    if (!fs::is_regular_file(fs::path(o.root) / o.scene, ec)) {
      fmt::print(stderr, "cannon: --scene {}: no such file under the project root {}\n", o.scene, o.root);
      return 2;
    }
    first = engine::content::ContentLoader::BuildIndexForScene(o.scene);
    if (o.autoplay && !defenceField) {  // prove that one scene: win it, then stop
      auto made = autoplay_run::MakePlayer(first, first, true);
      player = made.get();
      input = std::move(made);
    }
  } else if (o.level) {
    if (*o.level >= engine::SceneManager::sceneCountInBuildSettings()) {
      fmt::print(stderr, "cannon: --level {} is outside the build list (0 to {}); see content/build.json\n", *o.level,
                 engine::SceneManager::sceneCountInBuildSettings() - 1);
      return 2;
    }
    first = *o.level;
  }

  auto platform = CreatePlatform(o, std::move(input));
  if (!platform) return 1;
  engine::RecordingPlatform* recorder = nullptr;
  if (!o.record.empty()) {
    auto wrapped = std::make_unique<engine::RecordingPlatform>(std::move(platform), o.record);
    recorder = wrapped.get();
    recorder->SetFirstScene(first);
    platform = std::move(wrapped);
  }
  engine::Engine::SetPlatform(platform.get());
  int stopHook = engine::Engine::AddFrameStartHook([] {
    g_frameLoopRunning.store(true);
    if (g_stopRequested.load()) engine::Application::Quit();
  });

  std::optional<watch::LiveReload> liveReload;
  if (o.watch) liveReload.emplace(o.root);
  if (!o.audioOut.empty() || !o.headless || o.audio) {
    std::string error;
    engine::AudioOptions audio;
    audio.outputFile = o.audioOut;
    if (!engine::Audio::Open(audio, &error) && !o.audioOut.empty()) {
      fmt::print(stderr, "cannon: --audio-out {}: {}\n", o.audioOut, error);
      return 1;
    }
  }

  std::optional<soak::Watch> soakWatch;
  if (o.soak > 0) soakWatch.emplace(soak::Options{o.soak, o.seed, 0});

  std::optional<frame_times::Recorder> frameTimes;
  if (!o.frameTimes.empty()) frameTimes.emplace(o.frameTimes);

  int code = 0;
  if (!engine::SceneManager::LoadSceneImmediate(first)) {
    code = 1;
  } else {
    engine::Engine::Run();
  }
  if (frameTimes) {
    std::string error;
    if (!frameTimes->Finish(&error)) {
      fmt::print(stderr, "cannon: --frame-times: {}\n", error);
      code = 1;
    }
  }
  if (soakWatch && code == 0) code = soakWatch->Finish();
  liveReload.reset();
  // A proving run (--levels, --scene) must reach its last win; a plain one fails only on a lost level. The
  // screenshot of a run cut short by --frames is still written.
  const int autoplayCode = player != nullptr       ? player->Finish(proving)
                           : defenceBot != nullptr ? defenceBot->Finish()
                                                   : 0;
  if (recorder != nullptr && !recorder->Write() && code == 0) code = 1;
  soakWatch.reset();

  engine::Engine::RemoveHook(stopHook);
  if (!o.screenshot.empty() && code == 0) {
    std::string error;
    if (engine::FrameDrawer::WriteLastFrame(o.screenshot, &error)) {
      engine::Log::Infof("PLATFORM: screenshot written to {}", o.screenshot);
    } else {
      fmt::print(stderr, "cannon: --screenshot: {}\n", error);
      code = 1;
    }
  }
  if (code == 0) code = autoplayCode;
  engine::Prefs::Save();
  engine::SceneManager::UnloadAll();
  // The reset hooks end what outlives scenes (the rewards' save store writes what it holds) while
  // the data folder is still there and locked by this copy.
  engine::Engine::Reset();
  // A run whose progress did not reach the disk did not do its job (the log has each failure).
  if (const int failed = engine::Prefs::FailedSaves(); failed > 0 && o.headless && code == 0) {
    fmt::print(stderr, "cannon: {} save(s) to {} failed; progress was not kept\n", failed, engine::Prefs::FilePath());
    code = 1;
  }
  engine::Audio::Close();
  engine::Engine::SetPlatform(nullptr);
  return code;
}
