/*
 * Plays a defence scene frame by frame: Apply first releases a due press, then deals with the end
 * of the field, then picks a target, points at it and clicks. InScene, ClearLine and Lead serve
 * that choice, and the chosen enemy's id and position are kept so that the next frame can work out
 * its velocity. End fixes the result and logs it, after which Apply has only a due release and the
 * quit left to do. Frame numbers must rise one by one between calls, because the release is
 * matched to one exact frame.
 */
#include "project/autoplay/defence_bot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "project/defence/defence_goal.h"
#include "project/defence/defence_score.h"
#include "project/defence/enemy_hp.h"
#include "project/defence/engine_tank.h"
#include "project/defence/tower_hp.h"

using engine::Vector3;

namespace autoplay {

namespace {

constexpr float kShellSpeed = EngineTank::kShellImpulse;  // a shell of mass 1 flies at its impulse
constexpr int kQuitDelayFrames = 30;                      // the result view shows this long

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The first T whose object lies in `scene`, because the search itself is not told which scene to
// look in; null when there is none.
template <typename T>
T* InScene(engine::Scene* scene) {
  for (T* c : engine::FindObjectsByType<T>())
    if (c->gameObject()->scene() == scene) return c;
  return nullptr;
}

// True when the damage line from `from` along `dir` passes an enemy and no friendly "Castle".
bool ClearLine(engine::PhysicsWorld& world, Vector3 from, Vector3 dir) {
  bool enemy = false;
  for (const engine::RaycastHit& hit : world.RaycastAll(from, dir, 1000.0f)) {
    engine::GameObject* struck = hit.collider != nullptr ? hit.collider->gameObject() : nullptr;
    if (struck == nullptr) continue;
    // A castle anywhere on the line rules it out, even behind the enemy, so the order of the hits
    // does not matter.
    if (struck->CompareTag("Castle")) return false;
    if (struck->CompareTag("enemyBug")) enemy = true;
  }
  return enemy;
}

}  // namespace

DefenceBot::DefenceBot(DefenceBotOptions options) : options_(options), wallStart_(std::chrono::steady_clock::now()) {}

Vector3 DefenceBot::Lead(Vector3 muzzle, Vector3 target, Vector3 velocity, float speed) {
  Vector3 aim = target;
  // Two rounds of "where will it be when a shell fired now gets there" converge for walkers far
  // slower than the shell.
  for (int i = 0; i < 2; ++i) {
    // With the muzzle at the origin, a target at (30, 0, 0) walking (0, 0, 3) and speed 30, the
    // first round gives t = 1 and aim (30, 0, 3); the second gives t = 1.005 and aim (30, 0,
    // 3.015).
    Vector3 d = aim - muzzle;
    d.y = 0;
    const float t = d.magnitude() / speed;
    // Starts from `target` again, not from the last aim, or the rounds would add up their leads.
    aim = target + velocity * t;
  }
  return aim;
}

void DefenceBot::End(std::int64_t frame, bool won) {
  finished_ = true;
  failed_ = !won;
  // A field that ends at frame 100 quits at frame 130.
  quitAt_ = frame + kQuitDelayFrames;
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  auto* goal = InScene<DefenceGoal>(scene);
  DefenceScore* score = DefenceScore::Of(scene);
  const int base = goal != nullptr && goal->Base ? goal->Base->CastleHp : 0;
  engine::Log::Infof(
      "AUTOPLAY: defence field=\"{}\" outcome={} time={:.1f}s base={} kills={} shots={} score={} stars={} wall={:.3f}s",
      scene != nullptr ? scene->name() : std::string(), won ? "won" : "lost",
      goal != nullptr ? goal->ElapsedSeconds() : 0.0, base, score != nullptr ? score->PlayerKills : 0, shots_,
      score != nullptr ? score->Score : 0, score != nullptr ? score->Stars : 0,
      Seconds(std::chrono::steady_clock::now() - wallStart_));
}

// A run stopped before End was called also gives 1, so an undecided field cannot pass for a win.
int DefenceBot::Finish() const { return finished_ && !failed_ ? 0 : 1; }

void DefenceBot::Apply(std::int64_t frame) {
  // Comes before the finished check, so a press made just before the field ended is still
  // released.
  if (releaseAt_ == frame) engine::InputFeed::PointerUp(0);
  if (finished_) {
    if (frame >= quitAt_) engine::Application::Quit();
    return;
  }
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  auto* goal = scene != nullptr ? InScene<DefenceGoal>(scene) : nullptr;
  if (goal == nullptr) return;
  // The limit counts from the first frame with a goal, so frames spent before the field is there
  // are not charged to it.
  if (firstFrame_ < 0) firstFrame_ = frame;
  if (goal->Result != DefenceResult::Playing) {
    End(frame, goal->Result == DefenceResult::Won);
    return;
  }
  if (frame - firstFrame_ > options_.frameLimit) {
    engine::Log::Infof("AUTOPLAY: defence field not decided after {} frames", options_.frameLimit);
    End(frame, false);
    return;
  }
  // Comes after the end checks, so an idle run is still decided, logged and quit.
  if (options_.idle) return;

  auto* tank = InScene<EngineTank>(scene);
  engine::Camera* camera = tank != nullptr && tank->cam ? tank->cam.get() : engine::Camera::main();
  if (tank == nullptr || camera == nullptr || tank->shootElement.empty()) return;
  engine::PhysicsWorld& world = engine::Physics::GetWorld(*scene);
  const Vector3 tankPos = tank->transform()->position();
  const Vector3 basePos = goal->Base ? goal->Base->transform()->position() : tankPos;

  // The target: the living enemy nearest the base whose line is clear from every barrel.
  EnemyHp* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  Vector3 bestAim;
  for (EnemyHp* hp : engine::FindObjectsByType<EnemyHp>()) {
    engine::GameObject* obj = hp->gameObject();
    if (obj->scene() != scene || hp->EnemyHP <= 0 || !obj->CompareTag("enemyBug")) continue;
    const Vector3 pos = obj->transform()->position();
    const float toBase = Vector3::Distance(pos, basePos);
    // The cheap distance test spares the raycasts for enemies that could not win; on a tie the
    // earlier one stays.
    if (toBase >= bestDistance) continue;
    Vector3 velocity;
    // Only last frame's target has a known earlier position. Any other enemy keeps zero velocity
    // and is aimed at where it stands.
    if (obj->GetInstanceID() == targetId_) {
      const float dt = engine::Time::deltaTime();
      if (dt > 0) velocity = (pos - lastTargetPos_) / dt;
    }
    const Vector3 muzzle = tank->shootElement[static_cast<std::size_t>(tank->n) % tank->shootElement.size()]->position();
    const Vector3 aim = Lead(muzzle, pos, velocity, kShellSpeed);
    Vector3 dir = aim - tankPos;
    dir.y = 0;
    // An aim almost on top of the tank has no usable heading to normalize.
    if (dir.magnitude() < 0.5f) continue;
    dir = dir.normalized();
    // Each barrel's line as the turret will hold it: the muzzle's height, the aim's heading. The
    // first blocked barrel rules the enemy out.
    const bool clear = std::all_of(tank->shootElement.begin(), tank->shootElement.end(),
                                   [&](const auto& m) { return !m || ClearLine(world, m->position(), dir); });
    if (!clear) continue;
    best = hp;
    bestDistance = toBase;
    bestAim = aim;
  }
  if (best == nullptr) {
    // Forgetting the target keeps a later sighting from taking its velocity from an old position,
    // and makes the aim wait start afresh.
    targetId_ = -1;
    aimSince_ = -1;
    return;
  }
  const std::int64_t id = best->gameObject()->GetInstanceID();
  // Must compare before targetId_ is overwritten: only a change of target restarts the wait.
  if (id != targetId_) aimSince_ = frame;
  targetId_ = id;
  lastTargetPos_ = best->gameObject()->transform()->position();

  const Vector3 screen = camera->WorldToScreenPoint(Vector3(bestAim.x, 0.0f, bestAim.z));
  engine::InputFeed::PointerMove(screen.x, screen.y);
  // One press and release per shot, once the turret has had physics steps to turn onto the aim.
  if (frame - aimSince_ >= options_.aimFrames && releaseAt_ < frame) {
    engine::InputFeed::PointerDown(0);
    // With aimFrames 18 and an aim held since frame 100, the press falls on 118, the release on
    // 119 and the next press on 136. The releaseAt_ test keeps a small aimFrames from pressing
    // again before the release.
    releaseAt_ = frame + 1;
    aimSince_ = frame;
    ++shots_;
  }
}

}  // namespace autoplay
