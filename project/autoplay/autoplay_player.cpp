#include "project/autoplay/autoplay_player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "project/controllers/canon_controller.h"
#include "project/controllers/projectile_controller.h"
#include "project/level/coins_system.h"
#include "project/managers/canon_manager.h"
#include "template/ui/finish_view.h"
#include "template/ui/start_menu.h"

using engine::Vector2;
using engine::Vector3;

namespace autoplay {

namespace {

constexpr int kPointerLayerMask = 1 << 8;
// ScheduleShot raises the shortest release delay to two frames more than this, so the drag has
// reached its end before the button goes up.
constexpr int kDragFrames = 8;           // press, then this many frames moving to the aim point
constexpr int kSettleFrames = 12;        // the camera and the projectile keep still this long before aiming
constexpr std::int64_t kLevelFrameLimit = 60 * 180;  // a level not over after 3 minutes is lost
// Counted only when a loss does not stop the run, and reset with each new level.
constexpr int kBlindShots = 3;  // shots without a plan before the player gives the level up

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Where a screen point's ray meets the pointer surface, as the cannon manager reads a drag.
std::optional<Vector3> PointerHit(engine::Camera& camera, Vector2 screen) {
  // Gives nullopt when the ray meets no collider on the mask's layer. The active scene is
  // dereferenced, so there must be one; Apply checks that before it lets a shot be scheduled.
  engine::Ray ray = camera.ScreenPointToRay(Vector3(screen.x, screen.y, 0));
  engine::RaycastHit hit;
  engine::PhysicsWorld& world = engine::Physics::GetWorld(*engine::SceneManager::GetActiveScene());
  if (!world.Raycast(ray, hit, std::numeric_limits<float>::infinity(), kPointerLayerMask)) return std::nullopt;
  return hit.point;
}

// The margin is in pixels and applies to all four edges: with 8 on a screen 800 wide, x from 8 to
// 792 passes.
bool OnScreen(Vector2 p, float margin) {
  return p.x >= margin && p.y >= margin && p.x <= static_cast<float>(engine::Screen::width()) - margin &&
         p.y <= static_cast<float>(engine::Screen::height()) - margin;
}

// True when a click on the event runs `method`, directly or through a finish view's press event.
// Whether `event` calls `method`, directly or through the finish view it calls; with `viewOnly`,
// only through a finish view (TRY AGAIN, not the HUD's restart button, which calls the same).
bool Runs(const engine::UiEvent& event, std::string_view method, int depth = 0, bool viewOnly = false) {
  for (const auto& call : event.calls) {
    if (call.method == method && !(viewOnly && depth == 0)) return true;
    if (depth == 0 && call.target)
      if (auto* view = call.target->GetComponent<FinishView>(); view != nullptr && Runs(view->_onPress, method, 1, viewOnly))
        return true;
  }
  return false;
}

}  // namespace

Player::Player(PlayerOptions options) : options_(options), runWallStart_(std::chrono::steady_clock::now()) {}

Player::~Player() {
  if (stopAtLoadListener_ >= 0) engine::SceneManager::RemoveListener(stopAtLoadListener_);
}

// Press and release fall on successive frames, so the game sees the button held for one frame. The
// actions are only queued here; Apply delivers them.
void Player::Tap(std::int64_t frame, Vector2 at) {
  actions_.push_back({frame, Action::Down, at.x, at.y});
  actions_.push_back({frame + 1, Action::Up, at.x, at.y});
}

// Taps the centre of the active, interactable button whose click calls `method` (with
// `viewOnly`, through a finish view).
bool Player::TapButton(std::int64_t frame, const char* method, bool viewOnly) {
  for (engine::Button* b : engine::FindObjectsByType<engine::Button>()) {
    if (!b->interactable || b->gameObject()->scene() != engine::SceneManager::GetActiveScene()) continue;
    const bool match = Runs(b->onClick, method, 0, viewOnly);
    auto* rect = b->GetComponent<engine::RectTransform>();
    if (!match || rect == nullptr) continue;
    Tap(frame, rect->screenRect().center());
    return true;
  }
  return false;
}

// Clears what belongs to one attempt at a level. The results list and the failed flag are left
// alone because they cover the whole run.
void Player::BeginLevel(std::int64_t frame, int level) {
  level_ = level;
  levelStartFrame_ = frame;
  levelWallStart_ = std::chrono::steady_clock::now();
  visited_.clear();
  blindShots_ = 0;
  current_ = LevelResult{};
  current_.level = level;
  if (auto* coins = engine::FindObjectOfType<CoinsSystem>()) coinsAtStart_ = coins->CoinsCount();
  phase_ = Phase::Start;
  waitUntil_ = frame + 5;
  stillFrames_ = 0;
}

void Player::EndLevel(bool won) {
  current_.won = won;
  current_.gameSeconds = static_cast<double>(engine::Time::frameCount() - levelStartFrame_) / 60.0;
  current_.wallSeconds = Seconds(std::chrono::steady_clock::now() - levelWallStart_);
  if (auto* coins = engine::FindObjectOfType<CoinsSystem>()) current_.coins = coins->CoinsCount() - coinsAtStart_;
  engine::Log::Infof("AUTOPLAY: level level={} outcome={} shots={} coins={} time={:.2f}s wall={:.3f}s", level_,
                     won ? "won" : "lost", current_.shots, current_.coins, current_.gameSeconds,
                     current_.wallSeconds);
  results_.push_back(current_);
  if (!won) failed_ = true;
  phase_ = won ? Phase::Won : Phase::Lost;
  waitUntil_ = engine::Time::frameCount() + 30;
  const int last = options_.lastLevel >= 0 ? options_.lastLevel : engine::SceneManager::sceneCountInBuildSettings() - 1;
  if (won && level_ >= last) {
    // The win counts only when NEXT is pressed (the level's completion is recorded and reported
    // there); the run ends at the load that press starts.
    lastWinFrame_ = engine::Time::frameCount();
    if (stopAtLoadListener_ < 0)
      stopAtLoadListener_ = engine::SceneManager::AddSceneLoadedListener([this](engine::Scene&) {
        if (finished_ || phase_ != Phase::Won) return;
        engine::Log::Info("AUTOPLAY: the last level is recorded; the run ends at the load its NEXT started");
        Stop();
      });
  } else if (!won && options_.stopOnLoss) {
    Stop();
  }
}

// Once finished_ is set, Apply still delivers actions that are already queued but takes no new
// decisions.
void Player::Stop() {
  finished_ = true;
  engine::Application::Quit();
}

// Logs the shot and changes no state. It reads level_, the shot count and the plan, so it has to
// run before the next shot is scheduled.
void Player::ResolveShot(const std::string& outcome) {
  engine::Log::Infof(
      "AUTOPLAY: shot level={} n={} from=\"{}\" to=\"{}\" angle={:.1f} delay={} margin={:.4f} reaching={}/{} "
      "window={} outcome={}",
      level_, current_.shots, shotFrom_, shotPlan_.target, shotPlan_.degrees, shotPlan_.delayFrames,
      shotPlan_.margin(), shotPlan_.reaching, shotPlan_.swept, shotPlan_.windowDirections, outcome);
}

// Plans a shot and queues its whole gesture: press, drag, timed release. False means no shot was
// queued, and the caller treats the level as lost.
bool Player::ScheduleShot(std::int64_t frame) {
  auto* manager = engine::FindObjectOfType<CanonManager>();
  engine::Camera* camera = engine::Camera::main();
  if (manager == nullptr || camera == nullptr || !manager->_currectCanonController) return false;
  const CanonController& canon = *manager->_currectCanonController;
  PlanOptions planOptions = options_.plan;
  planOptions.minDelayFrames = std::max(planOptions.minDelayFrames, kDragFrames + 2);
  // Moving parts must be predicted up to the end of the latest possible flight: a longest delay of
  // 60 frames and 3 s of flight need 1 + 3 + 0.5 = 4.5 s.
  const LevelModel level =
      ReadLevel(canon, visited_, static_cast<float>(planOptions.maxDelayFrames) / 60.0f + planOptions.flightSeconds + 0.5f);
  shotPlan_ = PlanShot(canon, level, planOptions);
  shotFrom_ = canon.name();
  // Counted before the plan is checked, so a search that finds nothing also shows up as a shot in
  // the results.
  ++current_.shots;
  if (!shotPlan_.found) {
    // The short circuit leaves the counter untouched when a loss ends the run. Otherwise the first
    // three failures of a level still shoot and the fourth gives up.
    const bool tryAnyway = !options_.stopOnLoss && ++blindShots_ <= kBlindShots;
    engine::Log::Infof("AUTOPLAY: shot level={} n={} from=\"{}\" finds no direction that reaches a cannon or the finish{}",
                       level_, current_.shots, shotFrom_, tryAnyway ? "; shooting straight up" : "");
    if (!tryAnyway) return false;
    // As a player would: try anyway, and take the lose view's replay.
    shotPlan_.direction = Vector3::up;
    shotPlan_.degrees = 90.0f;
    shotPlan_.delayFrames = kDragFrames + 2;
    shotPlan_.target = "none";
  }
  current_.margins.push_back(shotPlan_.margin());

  // Press low in the middle of the screen, drag along the chosen direction.
  const Vector2 press(static_cast<float>(engine::Screen::width()) * 0.5f,
                      static_cast<float>(engine::Screen::height()) * 0.4f);
  // The drag starts from the world point under the press, so the aim point can be built in world
  // space and projected back to the screen.
  auto anchor = PointerHit(*camera, press);
  if (!anchor) {
    engine::Log::Infof("AUTOPLAY: level {} has no pointer surface under the screen point ({:.0f}, {:.0f})", level_,
                       press.x, press.y);
    return false;
  }
  Vector2 aim = press;
  // Tries drag lengths 3, 1.5, 0.75 and so on down to about 0.09 until the end point is on screen
  // and over the pointer surface. Halving keeps the direction; if no length fits, the last one
  // tried is used.
  for (float length = 3.0f; length > 0.05f; length *= 0.5f) {
    const Vector3 s = camera->WorldToScreenPoint(*anchor + shotPlan_.direction * length);
    aim = Vector2(s.x, s.y);
    if (OnScreen(aim, 8.0f) && PointerHit(*camera, aim)) break;
  }
  // The moves run in equal parts: from x 400 to 480 the pointer passes 410, 420 and so on,
  // reaching 480 on the eighth frame.
  actions_.push_back({frame, Action::Down, press.x, press.y});
  for (int i = 1; i <= kDragFrames; ++i) {
    const float t = static_cast<float>(i) / kDragFrames;
    actions_.push_back({frame + i, Action::Move, press.x + (aim.x - press.x) * t, press.y + (aim.y - press.y) * t});
  }
  // The release is timed in game time, so that a window's uneven frames still meet a moving target
  // (headless, the frame and the time agree).
  releaseFrame_ = frame + shotPlan_.delayFrames;
  // The release waits for both its frame and its game time. The microsecond taken off keeps
  // rounding from pushing it one frame late when frames are exactly 1/60 s.
  actions_.push_back({releaseFrame_, Action::Up, aim.x, aim.y,
                      engine::Time::timeAsDouble() + shotPlan_.delayFrames / 60.0 - 1e-6});
  return true;
}

void Player::Apply(std::int64_t frame) {
  // Scheduled pointer actions first: they are this frame's input.
  std::stable_sort(actions_.begin(), actions_.end(), [](const Action& a, const Action& b) { return a.frame < b.frame; });
  std::size_t done = 0;
  const double now = engine::Time::timeAsDouble();
  for (; done < actions_.size() && actions_[done].frame <= frame && actions_[done].notBefore <= now; ++done) {
    const Action& a = actions_[done];
    engine::InputFeed::PointerMove(a.x, a.y);
    if (a.kind == Action::Down) engine::InputFeed::PointerDown(0);
    if (a.kind == Action::Up) engine::InputFeed::PointerUp(0);
  }
  actions_.erase(actions_.begin(), actions_.begin() + static_cast<std::ptrdiff_t>(done));
  if (finished_) return;

  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  auto* manager = engine::FindObjectOfType<CanonManager>();
  if (scene == nullptr || manager == nullptr || manager->gameObject()->scene() != scene) return;
  const int index = scene->buildIndex();
  if (manager->GetInstanceID() != levelKey_) {
    levelKey_ = manager->GetInstanceID();
    actions_.clear();
    if (index < options_.firstLevel) return;
    BeginLevel(frame, index);
  }
  if (phase_ == Phase::Idle || frame < waitUntil_ || !actions_.empty()) return;

  ProjectileController* projectile = manager->_projectileController.get();
  switch (phase_) {
    case Phase::Start: {
      // The first touch of a level dismisses the start panel: tap on it.
      Vector2 at(static_cast<float>(engine::Screen::width()) * 0.5f, static_cast<float>(engine::Screen::height()) * 0.5f);
      if (auto* menu = engine::FindObjectOfType<StartMenu>(); menu != nullptr && menu->_view)
        if (auto* rect = menu->_view->GetComponent<engine::RectTransform>()) at = rect->screenRect().center();
      Tap(frame, at);
      phase_ = Phase::Aim;
      waitUntil_ = frame + 10;
      break;
    }
    case Phase::Aim: {
      if (frame - levelStartFrame_ > kLevelFrameLimit) {
        EndLevel(false);
        if (!finished_) Stop();  // no lose view comes for a level that simply never ends
        break;
      }
      engine::Camera* camera = engine::Camera::main();
      if (!manager->_currectCanonController || projectile == nullptr || camera == nullptr ||
          manager->_rotateStatus != RotateStatus::CanRotate ||
          projectile->ProjectileStatus != ProjectileStatus::ISINCANON)
        break;
      const Vector3 cam = camera->transform()->position();
      const bool still = Vector3::Distance(cam, lastCamera_) < 1e-4f &&
                         Vector3::Distance(projectile->transform()->position(),
                                           manager->_currectCanonController->transform()->position()) < 0.05f;
      lastCamera_ = cam;
      stillFrames_ = still ? stillFrames_ + 1 : 0;
      if (stillFrames_ < kSettleFrames) break;
      if (!ScheduleShot(frame)) {
        EndLevel(false);
        if (!finished_) {
          engine::Log::Infof("AUTOPLAY: level {} cannot be played from here; the player gives up", level_);
          Stop();
        }
        break;
      }
      phase_ = Phase::Flying;
      break;
    }
    case Phase::Flying: {
      if (!actions_.empty() || frame <= releaseFrame_ + 1) break;
      CanonController* now = manager->_currectCanonController.get();
      if (projectile != nullptr && projectile->ProjectileStatus == ProjectileStatus::ISFINISH) {
        ResolveShot("finish");
        EndLevel(true);
      } else if (now != nullptr) {
        ResolveShot(now->name() == shotFrom_ ? "back" : "caught");
        if (std::find(visited_.begin(), visited_.end(), shotFrom_) == visited_.end()) visited_.push_back(shotFrom_);
        phase_ = Phase::Aim;
        stillFrames_ = 0;
      } else if (manager->_rotateStatus == RotateStatus::CantRotate) {
        ResolveShot("lost");
        EndLevel(false);
      } else if (frame - levelStartFrame_ > kLevelFrameLimit) {
        ResolveShot("stuck");
        EndLevel(false);
        if (!finished_) Stop();
      }
      break;
    }
    case Phase::Won:
      // The win view's NEXT appears a few seconds after the finish; press it once it is there.
      if (TapButton(frame, "OnPressNext")) waitUntil_ = frame + 60;
      if (stopAtLoadListener_ >= 0 && frame - lastWinFrame_ > kLevelFrameLimit) {
        engine::Log::Info("AUTOPLAY: the last level's NEXT never loaded a level; the run ends here");
        Stop();
      }
      break;
    case Phase::Lost:
      // TRY AGAIN reopens the level that is open.
      if (TapButton(frame, "RestartScene", true)) waitUntil_ = frame + 60;
      break;
    case Phase::Idle:
      break;
  }
}

int Player::Finish(bool mustFinish) {
  int won = 0, lost = 0, shots = 0;
  double game = 0, wall = 0;
  for (const LevelResult& r : results_) {
    (r.won ? won : lost) += 1;
    shots += r.shots;
    game += r.gameSeconds;
    wall += r.wallSeconds;
  }
  const double total = Seconds(std::chrono::steady_clock::now() - runWallStart_);
  // Speed is game time over wall time: 2472 frames are 41.20 s, and over 1.234 s of wall time that
  // gives 33.4x.
  game = static_cast<double>(engine::Time::frameCount()) / 60.0;  // the whole run, views and waits included
  engine::Log::Infof("AUTOPLAY: summary levels={} won={} lost={} shots={} time={:.2f}s wall={:.3f}s speed={:.1f}x",
                     results_.size(), won, lost, shots, game, total, total > 0 ? game / total : 0.0);
  (void)wall;
  if (failed_) return 1;
  return mustFinish && (results_.empty() || !finished_) ? 1 : 0;
}

}  // namespace autoplay
