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
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/gui.h"
#include "project/autoplay/level_proof.h"

namespace watch {

namespace {

constexpr auto kPollEvery = std::chrono::milliseconds(300);
// Frames from a scene load to its proof: its objects' Starts, and the projectile set in the first
// cannon after them.
constexpr int kProofDelayFrames = 4;

// The HUD's text size in pixels: its counters' 52 canvas units at the scale of the scene's root
// canvas that follows the screen size (the HUD's); at least 16 px.
int HudFontSize() {
  float scale = static_cast<float>(engine::Screen::height()) / 1920.0f;
  for (engine::Canvas* c : engine::FindObjectsByType<engine::Canvas>())
    if (c->isRootCanvas() && c->referenceResolution.x > 0 && c->referenceResolution.y > 0) {
      scale = c->scaleFactor();
      break;
    }
  return std::max(16, static_cast<int>(std::lround(52.0f * scale)));
}

// The validator's lines over the top of the screen, on the running scene's own object (so that a
// reload, which fixes them, takes them away).
class ProblemsOverlay : public engine::Component {
 public:
  std::vector<std::string> lines;

  void Start() override {
    drawer_ = engine::Gui::AddDrawer(*this, [this] { Draw(); });
  }
  void OnDestroy() override { engine::Gui::RemoveDrawer(drawer_); }

 private:
  void Draw() const {
    const float width = static_cast<float>(engine::Screen::width());
    const int font = HudFontSize();
    const float lineHeight = static_cast<float>(font) * 1.3f;
    // Wrapped lines of each text, from the font's typical advance (about 0.55 em).
    const float perLine = std::max(20.0f, (width - 16.0f) / (static_cast<float>(font) * 0.55f));
    auto wrappedHeight = [&](const std::string& line) {
      return std::ceil(static_cast<float>(line.size()) / perLine) * lineHeight + 6.0f;
    };
    const std::string heading = "The scene file does not validate; still running the last good one:";
    const float headingHeight = wrappedHeight(heading);
    std::vector<float> heights;
    float height = headingHeight + 16.0f;
    for (const std::string& line : lines) {
      heights.push_back(wrappedHeight(line));
      height += heights.back();
    }
    engine::Gui::Box(engine::Rect(0, 0, width, height), engine::Color(0.1f, 0.0f, 0.0f, 0.85f));
    engine::GuiStyle title;
    title.fontSize = font;
    title.wordWrap = true;
    title.textColor = engine::Color(1.0f, 0.85f, 0.3f, 1.0f);
    engine::Gui::Label(engine::Rect(8, 6, width - 16, headingHeight), heading, title);
    engine::GuiStyle text;
    text.fontSize = font;
    text.wordWrap = true;
    text.textColor = engine::Color(1.0f, 0.6f, 0.6f, 1.0f);
    float y = headingHeight + 10.0f;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      engine::Gui::Label(engine::Rect(8, y, width - 16, heights[i]), lines[i], text);
      y += heights[i];
    }
  }
  int drawer_ = 0;
};

// The proof's line in a band at the bottom of the screen, on the scene's own object (a reload
// takes it away; the new scene's proof puts up its own).
class ProofOverlay : public engine::Component {
 public:
  std::string line;
  bool winnable = false;

  void Start() override {
    drawer_ = engine::Gui::AddDrawer(*this, [this] { Draw(); });
  }
  void OnDestroy() override { engine::Gui::RemoveDrawer(drawer_); }

 private:
  void Draw() const {
    const float width = static_cast<float>(engine::Screen::width());
    const float screenHeight = static_cast<float>(engine::Screen::height());
    const int font = HudFontSize();
    const float perLine = std::max(20.0f, (width - 16.0f) / (static_cast<float>(font) * 0.55f));
    const float height = std::ceil(static_cast<float>(line.size()) / perLine) * static_cast<float>(font) * 1.3f + 12.0f;
    engine::Gui::Box(engine::Rect(0, screenHeight - height, width, height),
                     winnable ? engine::Color(0.0f, 0.12f, 0.05f, 0.85f) : engine::Color(0.15f, 0.0f, 0.0f, 0.85f));
    engine::GuiStyle style;
    style.fontSize = font;
    style.wordWrap = true;
    style.textColor = winnable ? engine::Color(0.6f, 1.0f, 0.6f, 1.0f) : engine::Color(1.0f, 0.6f, 0.6f, 1.0f);
    engine::Gui::Label(engine::Rect(8, screenHeight - height + 6.0f, width - 16, height - 6.0f), line, style);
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
  auto* overlay = dynamic_cast<ProblemsOverlay*>(overlay_.get());
  if (overlay == nullptr) {
    engine::GameObject* go = engine::GameObject::Create("WatchProblems", scene);
    overlay = go->AddComponent<ProblemsOverlay>();
    overlay_ = overlay;
  }
  overlay->lines.clear();
  for (const engine::Problem& p : watch_.problems()) overlay->lines.push_back(p.ToString());
}

void LiveReload::Prove() {
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  if (scene == nullptr) return;
  const autoplay::LevelProof proof = autoplay::ProveActiveLevel();
  if (proof.notALevel) return;
  const std::string line = proof.winnable ? proof.Summary() : "Not winnable: " + proof.reason;
  engine::Log::Infof("WATCH: proof of {}: {}", watch_.scene(), proof.Summary());
  auto* overlay = dynamic_cast<ProofOverlay*>(proofOverlay_.get());
  if (overlay == nullptr) {
    engine::GameObject* go = engine::GameObject::Create("WatchProof", scene);
    overlay = go->AddComponent<ProofOverlay>();
    proofOverlay_ = overlay;
  }
  overlay->line = line;
  overlay->winnable = proof.winnable;
}

void LiveReload::Tick() {
  if (proveAtFrame_ >= 0 && engine::Time::frameCount() >= proveAtFrame_ && !engine::SceneManager::isLoadPending()) {
    proveAtFrame_ = -1;
    Prove();
  }
  const auto now = std::chrono::steady_clock::now();
  if (now < next_) return;
  next_ = now + kPollEvery;
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  if (scene == nullptr || scene->path().empty()) return;
  if (scene->path() != watch_.scene()) {
    engine::content::ContentLoader::PinTexts(nullptr);  // the new level was read from the disk
    watch_.Watch(scene->path());  // a new level (NEXT, or the game's own reload)
    proveAtFrame_ = engine::Time::frameCount() + kProofDelayFrames;
    return;
  }
  switch (watch_.Poll()) {
    case engine::content::SceneWatch::Outcome::Reload:
      engine::Log::Infof("WATCH: {} changed and validates; reloading it", watch_.scene());
      // The bytes that validated are the bytes loaded, whatever the disk holds by then; they stay
      // pinned for the game's own reloads of the level until the next change validates.
      engine::content::ContentLoader::PinTexts(watch_.texts());
      engine::SceneManager::LoadScene(scene->buildIndex());
      proveAtFrame_ = engine::Time::frameCount() + 1 + kProofDelayFrames;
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
