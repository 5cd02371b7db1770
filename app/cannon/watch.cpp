#include "app/cannon/watch.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/content/content_loader.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/gui.h"

namespace watch {

namespace {

constexpr auto kPollEvery = std::chrono::milliseconds(300);

// The validator's lines over the top of the screen, on the running scene's own object (so that a
// reload, which fixes them, takes them away).
class ProblemsOverlay : public engine::Component {
 public:
  std::vector<std::string> lines;

  void Start() override {
    // The drawer captures `this`, so OnDestroy has to remove it; left registered, it would call
    // Draw on a destroyed component.
    drawer_ = engine::Gui::AddDrawer(*this, [this] { Draw(); });
  }
  void OnDestroy() override { engine::Gui::RemoveDrawer(drawer_); }

 private:
  void Draw() const {
    const float width = static_cast<float>(engine::Screen::width());
    constexpr int kFont = 13;
    // Wrapped lines of each problem, from the font's typical advance (about 0.55 em).
    const float perLine = std::max(20.0f, (width - 16.0f) / (kFont * 0.55f));
    // Heights come first because the box needs their sum and is drawn before the text that lies on
    // it.
    std::vector<float> heights;
    float height = 40.0f;
    for (const std::string& line : lines) {
      // At width 540 a row holds 524 / 7.15, about 73 characters, so a 100-character line takes 2
      // rows: 2 * 17 + 6 = 40 pixels.
      heights.push_back(std::ceil(static_cast<float>(line.size()) / perLine) * (kFont + 4.0f) + 6.0f);
      height += heights.back();
    }
    engine::Gui::Box(engine::Rect(0, 0, width, height), engine::Color(0.1f, 0.0f, 0.0f, 0.85f));
    engine::GuiStyle title;
    title.fontSize = 16;
    title.textColor = engine::Color(1.0f, 0.85f, 0.3f, 1.0f);
    engine::Gui::Label(engine::Rect(8, 6, width - 16, 24), "The scene file does not validate; still running the last good one:", title);
    engine::GuiStyle text;
    text.fontSize = kFont;
    text.wordWrap = true;
    text.textColor = engine::Color(1.0f, 0.6f, 0.6f, 1.0f);
    float y = 34.0f;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      engine::Gui::Label(engine::Rect(8, y, width - 16, heights[i]), lines[i], text);
      y += heights[i];
    }
  }
  int drawer_ = 0;
};

}  // namespace

LiveReload::LiveReload(std::string root) : watch_(std::move(root)), next_(std::chrono::steady_clock::now()) {
  hook_ = engine::Engine::AddFrameStartHook([this] { Tick(); });
}

LiveReload::~LiveReload() {
  engine::Engine::RemoveHook(hook_);
  engine::content::ContentLoader::PinTexts(nullptr);
}

void LiveReload::ShowProblems() {
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  if (scene == nullptr) return;
  // The header cannot name ProblemsOverlay, so the reference is to the base class and is cast back
  // here; an empty one gives null and leads to a new overlay.
  auto* overlay = dynamic_cast<ProblemsOverlay*>(overlay_.get());
  if (overlay == nullptr) {
    engine::GameObject* go = engine::GameObject::Create("WatchProblems", scene);
    overlay = go->AddComponent<ProblemsOverlay>();
    overlay_ = overlay;
  }
  overlay->lines.clear();
  for (const engine::Problem& p : watch_.problems()) overlay->lines.push_back(p.ToString());
}

void LiveReload::Tick() {
  const auto now = std::chrono::steady_clock::now();
  if (now < next_) return;
  next_ = now + kPollEvery;
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  if (scene == nullptr || scene->path().empty()) return;
  if (scene->path() != watch_.scene()) {
    engine::content::ContentLoader::PinTexts(nullptr);  // the new level was read from the disk
    watch_.Watch(scene->path());  // a new level (NEXT, or the game's own reload)
    return;
  }
  switch (watch_.Poll()) {
    case engine::content::SceneWatch::Outcome::Reload:
      engine::Log::Infof("WATCH: {} changed and validates; reloading it", watch_.scene());
      // The bytes that validated are the bytes loaded, whatever the disk holds by then; they stay
      // pinned for the game's own reloads of the level until the next change validates.
      engine::content::ContentLoader::PinTexts(watch_.texts());
      engine::SceneManager::LoadScene(scene->buildIndex());
      break;
    case engine::content::SceneWatch::Outcome::Broken:
      engine::Log::Warningf("WATCH: {} changed but does not validate ({} problem(s)); the running scene stays",
                            watch_.scene(), watch_.problems().size());
      for (const engine::Problem& p : watch_.problems()) engine::Log::Warningf("WATCH: {}", p.ToString());
      ShowProblems();
      break;
    case engine::content::SceneWatch::Outcome::Unchanged:
      // The game may have reloaded the scene meanwhile (a lost level): keep the lines up.
      if (watch_.broken() && !overlay_) ShowProblems();
      break;
  }
}

}  // namespace watch
