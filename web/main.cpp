// The game in a browser page (build-web/cannon.js + .wasm + .data, loaded by web/index.html).
//
// The same start as build/bin/cannon without arguments: the content under the packed /content
// folder, the fonts at their Debian paths (the default one and those the content names), the first scene of the build list, the preferences and saves in the browser's storage
// (WebPlatform::kDataDirectory, mounted and loaded by web/pre.js before main runs), the sound
// through emscripten's OpenAL. main returns
// once the animation-frame loop is started; the page keeps the program alive.

#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/cannon/autoplay_run.h"
#include "engine/audio/audio.h"
#include "engine/content/content_loader.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/web_platform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

// The page's "autoplay" parameter (index.html?autoplay=1-5): empty when there is none.
EM_JS(void, cannon_autoplay_parameter, (char* buffer, int size), {
  stringToUTF8(new URLSearchParams(location.search).get("autoplay") || "", buffer, size);
});

EM_JS(void, cannon_autoplay_done, (int code), {
  Module.autoplayCode = code;
  if (Module.onAutoplayDone) Module.onAutoplayDone(code);
});

// Tells the page that the game could not start and why (web/index.html shows it).
EM_JS(void, cannon_start_failed, (const char* why), {
  if (Module.onStartError) Module.onStartError(UTF8ToString(why));
});

namespace {

std::unique_ptr<engine::WebPlatform> g_platform;
autoplay::Player* g_autoplay = nullptr;

// Logs the reason and tells the page.
int Fail(const std::string& why) {
  engine::Log::Error(why);
  cannon_start_failed(why.c_str());
  return 1;
}

int Start() {
  engine::WebPlatform::RouteLogToConsole();
  // With ?autoplay=LEVELS the levels play themselves from a fresh data folder in memory, as
  // `cannon --headless --autoplay --levels LEVELS` does, and the stored progress is not touched.
  char parameter[64] = {0};
  cannon_autoplay_parameter(parameter, sizeof parameter);
  const std::string autoplayLevels = parameter;
  engine::Prefs::SetDataDirectory(autoplayLevels.empty() ? engine::WebPlatform::kDataDirectory : "/autoplay-data");

  std::vector<engine::Problem> problems;
  if (!engine::content::ContentLoader::Install("/", problems)) {
    std::string why;
    for (const auto& p : problems) why += (why.empty() ? "" : "\n") + p.ToString();
    return Fail(why);
  }
  std::unique_ptr<autoplay::Player> player;
  int firstScene = 0;  // the build list's first scene, which opens the saved level
  if (!autoplayLevels.empty()) {
    int from = 1, to = -1;
    std::string error;
    if (!autoplay_run::ParseLevels(autoplayLevels, engine::SceneManager::sceneCountInBuildSettings() - 1, from, to,
                                   error))
      return Fail("autoplay=" + error);
    player = autoplay_run::MakePlayer(from, to, true);
    g_autoplay = player.get();
    firstScene = from;  // as the desktop program's run over levels opens its first level
  }
  std::string error;
  g_platform = engine::WebPlatform::Create({}, &error);
  if (!g_platform) return Fail(error);
  engine::Engine::SetPlatform(g_platform.get());
  if (player) {
    g_platform->SetInputSource(std::move(player), [] { cannon_autoplay_done(g_autoplay->Finish(true)); });
  }
  // Sound through emscripten's OpenAL on the page's Web Audio (web/pre.js resumes it at the first
  // touch); without it the game plays silent, as the desktop does without a device.
  engine::Audio::Open({});
  if (!engine::SceneManager::LoadSceneImmediate(firstScene)) return Fail("the first scene did not load");
  g_platform->Start();
  return 0;
}

}  // namespace

// What the page shows, for the browser tests and the console: the active scene, the frame count
// and, when `name` is not empty, whether an active object of that name exists, its text and its
// screen rectangle in drawable pixels from the bottom-left; the frame measurement's sums; whether
// written files are still on their way to the browser's storage. A JSON
// object; valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* cannon_web_inspect(const char* name) {
  static std::string out;
  nlohmann::json j;
  const engine::Scene* scene = engine::SceneManager::GetActiveScene();
  j["scene"] = scene ? scene->name() : "";
  j["frame"] = engine::Time::frameCount();
  j["screen"] = {engine::Screen::width(), engine::Screen::height()};
  if (g_platform) {
    j["measured"] = {g_platform->measuredFrames(), g_platform->measuredMilliseconds()};
    j["storing"] = g_platform->persistPending();
  }
  if (name && *name) {
    engine::GameObject* obj = engine::GameObject::Find(name);
    j["active"] = obj != nullptr;
    if (obj) {
      if (auto* text = obj->GetComponent<engine::Text>()) j["text"] = text->GetText();
      if (auto* rect = obj->GetComponent<engine::RectTransform>()) {
        const engine::Rect r = rect->screenRect();
        j["rect"] = {r.x, r.y, r.width, r.height};
      }
    }
  }
  out = j.dump();
  return out.c_str();
}

// Starts (1) or stops (0) the frame measurement of benchmarks (WebPlatform::SetMeasureFrames); the
// sums appear in cannon_web_inspect's "measured": [frames, milliseconds].
extern "C" EMSCRIPTEN_KEEPALIVE void cannon_web_measure(int on) {
  if (g_platform) g_platform->SetMeasureFrames(on != 0);
}

int main() {
  try {
    return Start();
  } catch (const std::exception& e) {
    return Fail(std::string("the game stopped at its start: ") + e.what());
  }
}
