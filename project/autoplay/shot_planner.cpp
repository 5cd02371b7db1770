#include "project/autoplay/shot_planner.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "project/controllers/canon_controller.h"
#include "project/controllers/projectile_detector.h"
#include "project/level/level_vocabulary.h"
#include "project/level/moving_platform_controller.h"
#include "project/level/moving_target_canon.h"
#include "project/level/rotating_obstacle.h"
#include "project/trajectory/ball_actor.h"
#include "project/trajectory/trajectory_simulation.h"

using engine::Quaternion;
using engine::Vector3;

namespace autoplay {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kFrameSeconds = 1.0f / 60.0f;

// Null counts as not in the scene.
bool InActiveScene(const engine::GameObject* go) {
  return go != nullptr && go->scene() == engine::SceneManager::GetActiveScene();
}

// Gives the collider's shape in world space. Disabled colliders and kinds other than box and
// sphere give nullopt, so the planner does not see them.
std::optional<Shape> ShapeOf(const engine::Collider& c) {
  if (!c.isActiveAndEnabled()) return std::nullopt;
  Shape s;
  if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&c)) {
    const engine::Transform* t = c.transform();
    // The absolute value keeps half sizes positive under mirrored scales: size 2 at scale -3 gives
    // half 3. Touches clamps to -half..half and needs that order.
    const Vector3 scale = t->lossyScale();
    s.center = t->TransformPoint(box->center());
    s.rotation = t->rotation();
    s.half = Vector3(std::fabs(box->size().x * scale.x), std::fabs(box->size().y * scale.y),
                     std::fabs(box->size().z * scale.z)) *
             0.5f;
    return s;
  }
  if (dynamic_cast<const engine::SphereCollider*>(&c) != nullptr) {
    // The radius comes from the bounds, so the object's scale is already in it.
    const engine::Bounds b = c.bounds();
    s.sphere = true;
    s.center = b.center;
    s.radius = b.extents().x;
    return s;
  }
  return std::nullopt;
}

// Takes the object itself and its children, keeping only the colliders whose trigger flag matches.
std::vector<Shape> ShapesBelow(const engine::GameObject& go, bool triggers) {
  std::vector<Shape> out;
  for (engine::Collider* c : go.GetComponentsInChildren<engine::Collider>()) {
    if (c->isTrigger() != triggers) continue;
    if (auto s = ShapeOf(*c)) out.push_back(*s);
  }
  return out;
}

// Frame-by-frame positions of a moving platform, as its two routines move it: each frame by
// _offset x _speed x dt towards the current end, turning within 1 unit of it.
std::vector<Vector3> PlatformShifts(const MovingPlatformController& m, int frames) {
  // Entry 0 is now, entry j is the shift after j frames, hence one entry more than frames. A
  // stopped platform keeps all of them at zero.
  std::vector<Vector3> out(static_cast<std::size_t>(frames) + 1, Vector3::zero);
  if (m.stoppedForShortPath()) return out;
  const Vector3 start = m.transform()->position();
  Vector3 p = start;
  float coeff = static_cast<float>(m.movingCoeff);
  for (int j = 1; j <= frames; ++j) {
    p += m._offset * (kFrameSeconds * coeff * m._speed);
    const Vector3 end = coeff > 0 ? m._finalPos : m._startPos;
    // On the turning frame the step forward and the first step back cancel out. At 0.1 a frame, a
    // platform at 1.95 heading for 3 steps to 2.05, is within 1 unit, and ends the frame at 1.95
    // again.
    if (Vector3::Distance(p, end) <= 1.0f) {
      coeff = -coeff;
      p += m._offset * (kFrameSeconds * coeff * m._speed);  // the new routine's first step runs at once
    }
    out[static_cast<std::size_t>(j)] = p - start;
  }
  return out;
}

}  // namespace

// Tests a ball of radius r at p, with pad as extra reach. Distances are compared squared, and
// strictly, so a ball that exactly grazes the shape does not touch it.
bool Shape::Touches(Vector3 p, float r, float pad) const {
  const float reach = r + pad;
  if (sphere) return (p - center).sqrMagnitude() < (radius + reach) * (radius + reach);
  // Works in the box's own frame, where clamping gives the nearest point of the box. With half.x 2
  // and the ball at local x 2.3, that point is 0.3 away, a touch for radius 0.45. A centre inside
  // the box has distance zero.
  const Vector3 local = Quaternion::Inverse(rotation) * (p - center);
  const Vector3 q(std::clamp(local.x, -half.x, half.x), std::clamp(local.y, -half.y, half.y),
                  std::clamp(local.z, -half.z, half.z));
  return (local - q).sqrMagnitude() < reach * reach;
}

// The turn about the pivot comes first and the shift after it, so the shift is not rotated.
Shape Shape::Moved(Vector3 pivot, Quaternion q, Vector3 shift) const {
  Shape s = *this;
  s.center = pivot + q * (center - pivot) + shift;
  s.rotation = q * rotation;
  return s;
}

// An empty list means no motion of that kind. Past the last sample the final pose is held, so a
// short list does not read out of range.
Shape Mover::ShapeAt(std::size_t shape, std::size_t sample) const {
  const Quaternion q = turn.empty() ? Quaternion::identity : turn[std::min(sample, turn.size() - 1)];
  const Vector3 d = shift.empty() ? Vector3::zero : shift[std::min(sample, shift.size() - 1)];
  return shapes[shape].Moved(pivot, q, d);
}

// Takes the nearest sample: with samples 0.02 s apart, 0.045 s is 2.25 samples and reads sample 2.
// Negative times read the present pose.
Shape Mover::ShapeAtTime(std::size_t shape, float seconds) const {
  const long sample = std::lround(std::max(0.0f, seconds) / sampleSeconds);
  return ShapeAt(shape, static_cast<std::size_t>(sample));
}

// Tells where the shooting point would be if the cannon faced d, without turning it. The present
// rotation is taken out of the offset, then the one that turns right into d is applied: a local
// offset of (1, 0, 0) aimed up lands 1 above the cannon.
Vector3 MuzzleFor(const CanonController& canon, Vector3 d) {
  const engine::Transform* t = canon.transform();
  const Vector3 offset = canon.ShootingPoint()->position() - t->position();
  const Vector3 local = Quaternion::Inverse(t->rotation()) * offset;
  return t->position() + Quaternion::FromToRotation(Vector3::right, d) * local;
}

namespace {

// What ReadLevel gathers about the parts that move: the objects whose colliders it must not read as
// fixed geometry, and the cannons it has already modelled as moving targets.
struct MovingParts {
  std::vector<const engine::GameObject*> objects;
  std::vector<const CanonController*> targets;

  bool Contains(const engine::GameObject* go) const {
    for (const engine::Transform* t = go->transform(); t != nullptr; t = t->parent())
      for (const engine::GameObject* m : objects)
        if (t->gameObject() == m) return true;
    return false;
  }
};

// How far ahead ReadLevel predicts the movers: frames (moving platforms move once a frame, 1/60 s
// headless) and physics steps (the other parts).
struct Lookahead {
  int frames = 0;
  float step = 0.0f;
  int steps = 0;
};

void ReadMovingPlatforms(const Lookahead& ahead, LevelModel& level, MovingParts& moving) {
  for (MovingPlatformController* m : engine::FindObjectsByType<MovingPlatformController>()) {
    if (!InActiveScene(m->gameObject())) continue;
    Mover mover;
    mover.name = m->name();
    mover.shapes = ShapesBelow(*m->gameObject(), false);
    mover.shift = PlatformShifts(*m, ahead.frames);
    if (!mover.shapes.empty()) level.movers.push_back(std::move(mover));
    moving.objects.push_back(m->gameObject());
  }
}

void ReadRotatingObstacles(const Lookahead& ahead, LevelModel& level, MovingParts& moving) {
  for (RotatingObstacle* r : engine::FindObjectsByType<RotatingObstacle>()) {
    if (!InActiveScene(r->gameObject())) continue;
    Mover mover;
    mover.name = r->name();
    mover.shapes = ShapesBelow(*r->gameObject(), false);
    mover.pivot = r->Pivot();
    const float now = r->AngleAt(0.0f);
    mover.sampleSeconds = ahead.step;
    for (int j = 0; j <= ahead.steps; ++j)
      mover.turn.push_back(Quaternion::Euler(0, 0, r->AngleAt(static_cast<float>(j) * ahead.step) - now));
    if (!mover.shapes.empty()) level.movers.push_back(std::move(mover));
    moving.objects.push_back(r->gameObject());
  }
}

void ReadMovingTargets(const Lookahead& ahead, const std::vector<std::string>& visited, LevelModel& level,
                       MovingParts& moving) {
  for (MovingTargetCanon* m : engine::FindObjectsByType<MovingTargetCanon>()) {
    if (!InActiveScene(m->gameObject()) || !m->moving() || !m->_canon) continue;
    auto* sphere = m->GetComponent<engine::SphereCollider>();
    if (sphere == nullptr || !sphere->isTrigger()) continue;
    auto suction = ShapeOf(*sphere);
    if (!suction) continue;
    Mover mover;
    mover.name = m->_canon->name();
    mover.target = true;
    mover.shapes.push_back(*suction);
    const Vector3 now = m->PositionAt(0.0f);
    mover.sampleSeconds = ahead.step;
    for (int j = 0; j <= ahead.steps; ++j)
      mover.shift.push_back(m->PositionAt(static_cast<float>(j) * ahead.step) - now);
    // A visited cannon has held the projectile and stopped for good; one still moving is a target.
    if (std::find(visited.begin(), visited.end(), mover.name) == visited.end()) level.movers.push_back(std::move(mover));
    moving.targets.push_back(m->_canon.get());
    moving.objects.push_back(m->gameObject());
  }
}

// The fixed geometry by the level vocabulary's contact of its tag: a win, a slow-down, or an end of
// the flight (a loss, or an obstacle's broken flight, which reaches nothing); and the lowest solid.
void ReadFixedKinds(const MovingParts& moving, LevelModel& level) {
  float lowest = 1e9f;
  for (engine::Collider* c : engine::FindObjectsByType<engine::Collider>()) {
    const engine::GameObject* go = c->gameObject();
    if (!InActiveScene(go) || moving.Contains(go)) continue;
    auto shape = ShapeOf(*c);
    if (!shape) continue;
    const LevelKindInfo* kind = level_vocabulary::ForTag(go->tag());
    const LevelContact contact = kind != nullptr ? kind->contact : LevelContact::None;
    if (contact == LevelContact::Loss || contact == LevelContact::BreakFlight) {
      level.deadly.push_back(*shape);
    } else if (contact == LevelContact::SlowFlight) {
      level.finishZone.push_back(*shape);
    } else if (contact == LevelContact::Win) {
      level.finish.push_back(*shape);
    }
    if (!c->isTrigger() || (kind != nullptr && kind->kind == LevelKind::LevelBorder))
      lowest = std::min(lowest, c->bounds().min().y);
  }
  level.lowestY = lowest < 1e8f ? lowest - 5.0f : -50.0f;
}

void ReadCannons(const CanonController& current, const std::vector<std::string>& visited,
                 const MovingParts& moving, LevelModel& level) {
  for (CanonController* canon : engine::FindObjectsByType<CanonController>()) {
    if (!InActiveScene(canon->gameObject()) ||
        std::find(moving.targets.begin(), moving.targets.end(), canon) != moving.targets.end())
      continue;
    CannonVolume v;
    v.name = canon->name();
    v.current = canon == &current;
    if (v.current) {
      v.pulseScale = std::max(1.0f, canon->scaleCoeff);
      v.pulseSeconds = 2.0f * canon->time;
    }
    v.visited = std::find(visited.begin(), visited.end(), v.name) != visited.end();
    std::optional<Shape> suction;
    if (auto* sphere = canon->GetComponent<engine::SphereCollider>(); sphere != nullptr && sphere->isTrigger())
      suction = ShapeOf(*sphere);
    if (!suction)
      if (auto* detector = canon->GetComponentInChildren<ProjectileDetector>())
        if (auto* c = detector->GetComponent<engine::Collider>()) suction = ShapeOf(*c);
    if (!suction) continue;
    v.suction = *suction;
    level.cannons.push_back(v);
  }
}

}  // namespace

LevelModel ReadLevel(const CanonController& current, const std::vector<std::string>& visited, float seconds) {
  LevelModel level;
  Lookahead ahead;
  ahead.frames = static_cast<int>(std::ceil(seconds / kFrameSeconds));
  ahead.step = engine::Time::fixedDeltaTime();
  ahead.steps = static_cast<int>(std::ceil(seconds / ahead.step));
  MovingParts moving;
  ReadMovingPlatforms(ahead, level, moving);
  ReadRotatingObstacles(ahead, level, moving);
  ReadMovingTargets(ahead, visited, level, moving);
  ReadFixedKinds(moving, level);
  ReadCannons(current, visited, moving, level);
  return level;
}

namespace {

struct PathResult {
  std::vector<Vector3> points;  // after step 1, 2, ...
  PathEnd end = PathEnd::None;
  int endStep = 0;
  std::string target;

  void End(PathEnd e, int step, std::string what) {
    end = e;
    endStep = step;
    target = std::move(what);
  }
};

// The prediction's hidden ball for the search: what it flies with, and its state put back as it was
// when the search ends.
class HiddenBall {
 public:
  HiddenBall(TrajectorySimulation& sim, BallActor& actor, engine::Rigidbody& body)
      : sim_(sim), actor_(actor), body_(body), position_(body.position()), velocity_(body.velocity()),
        angularVelocity_(body.angularVelocity()), gravity_(body.useGravity()), play_(actor._play),
        potential_(actor._potential), origin_(actor.origin), launch_(actor.velocity) {}
  HiddenBall(const HiddenBall&) = delete;
  HiddenBall& operator=(const HiddenBall&) = delete;
  ~HiddenBall() {
    actor_.Warp(position_);
    body_.SetVelocity(velocity_);
    body_.SetAngularVelocity(angularVelocity_);
    body_.SetUseGravity(gravity_);
    actor_._play = play_;
    actor_._potential = potential_;
    actor_.origin = origin_;
    actor_.velocity = launch_;
  }

  /// Sets the ball off from `muzzle` at `velocity`, as the line does.
  void Launch(Vector3 muzzle, Vector3 velocity) {
    actor_.SetOriginAndVelocity(muzzle, velocity);
    actor_.Warp(muzzle);
    actor_.Play(sim_.ballPotential);
  }
  /// One step of the prediction scene and of the ball's own forces.
  void Step(float dt) {
    sim_._subPhysicsScene->Simulate(dt);
    actor_.Simulate(dt);
  }
  Vector3 position() const { return actor_.position(); }
  engine::Rigidbody& body() { return body_; }

 private:
  TrajectorySimulation& sim_;
  BallActor& actor_;
  engine::Rigidbody& body_;
  Vector3 position_, velocity_, angularVelocity_;
  bool gravity_;
  bool play_;
  float potential_;
  Vector3 origin_, launch_;
};

// The game's rules for one path that the prediction's physics cannot know, step by step.
class PathRules {
 public:
  PathRules(const LevelModel& level, float radius, float dt)
      : level_(level), radius_(radius), dt_(dt), inZone_(level.finishZone.size(), 0) {}

  /// The finish zone's slow-down, delivered one step after the overlap began (as contacts are):
  /// called after each step, before the position is judged.
  void SlowIfEntered(engine::Rigidbody& body) {
    if (!slowNext_) return;
    body.SetVelocity(body.velocity() * level_vocabulary::Of(LevelKind::FinishZone).slowFactor);
    slowNext_ = false;
  }

  /// Judges the ball at p after step k; ends the path when a rule ends it.
  void Judge(Vector3 p, int k, PathResult& path) {
    if (TouchesDeadly(p, k, path) || TouchesFinish(p, k, path)) return;
    NoteFinishZones(p);
    if (MeetsCannon(p, k, path)) return;
    if (p.y < level_.lowestY) path.End(PathEnd::Loss, k, "fell");
  }

 private:
  bool TouchesDeadly(Vector3 p, int k, PathResult& path) const {
    for (const Shape& s : level_.deadly)
      if (s.Touches(p, radius_)) path.End(PathEnd::Loss, k, "deadly");
    return path.end != PathEnd::None;
  }
  bool TouchesFinish(Vector3 p, int k, PathResult& path) const {
    for (const Shape& s : level_.finish)
      if (s.Touches(p, radius_, 0.02f)) path.End(PathEnd::Finish, k, "finish");
    return path.end != PathEnd::None;
  }
  void NoteFinishZones(Vector3 p) {
    for (std::size_t z = 0; z < level_.finishZone.size(); ++z) {
      const bool in = level_.finishZone[z].Touches(p, radius_);
      if (in && !inZone_[z]) slowNext_ = true;
      inZone_[z] = in ? 1 : 0;
    }
  }
  // The firing cannon's volume, pulsing: linearly to pulseScale over its first half, then back.
  bool InCurrent(const CannonVolume& c, Vector3 p, int k) const {
    if (!(c.pulseSeconds > 0.0f)) return c.suction.Touches(p, radius_);
    const float t = static_cast<float>(k) * dt_ / (0.5f * c.pulseSeconds);
    const float rise = std::clamp(t <= 1.0f ? t : 2.0f - t, 0.0f, 1.0f);
    Shape pulsing = c.suction;
    pulsing.radius *= 1.0f + (c.pulseScale - 1.0f) * rise;
    return pulsing.Touches(p, radius_);
  }
  // Leaving the firing cannon and coming back into it is a loss; another cannon is reached, or a
  // loss when it has already held the projectile.
  bool MeetsCannon(Vector3 p, int k, PathResult& path) {
    for (const CannonVolume& c : level_.cannons) {
      if (c.current) {
        if (!InCurrent(c, p, k)) leftCurrent_ = true;
        else if (leftCurrent_) path.End(PathEnd::Loss, k, c.name);
      } else if (c.suction.Touches(p, radius_)) {
        path.End(c.visited ? PathEnd::Loss : PathEnd::Cannon, k, c.name);
      }
      if (path.end != PathEnd::None) return true;
    }
    return false;
  }

  const LevelModel& level_;
  float radius_;
  float dt_;
  std::vector<char> inZone_;
  bool slowNext_ = false;
  bool leftCurrent_ = false;
};

// Flies the hidden ball along every direction of the sweep and follows each path until a rule ends
// it or the flight limit does.
std::vector<PathResult> FlyPaths(const CanonController& current, const LevelModel& level, HiddenBall& ball,
                                 float radius, int count, int maxSteps, const PlanOptions& options) {
  const float dt = engine::Time::fixedDeltaTime();
  const float force = current.ShootingForce();
  std::vector<PathResult> paths(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const float a = static_cast<float>(i) * options.stepDegrees * kPi / 180.0f;
    const Vector3 d(std::cos(a), std::sin(a), 0.0f);
    ball.Launch(MuzzleFor(current, d), d * force);
    PathResult& path = paths[static_cast<std::size_t>(i)];
    PathRules rules(level, radius, dt);
    for (int k = 1; k <= maxSteps && path.end == PathEnd::None; ++k) {
      ball.Step(dt);
      rules.SlowIfEntered(ball.body());
      const Vector3 p = ball.position();
      path.points.push_back(p);
      rules.Judge(p, k, path);
    }
    if (path.end == PathEnd::None) path.End(PathEnd::Loss, maxSteps, "time");
  }
  return paths;
}

// The release delays to try: the earliest only when nothing moves.
std::vector<int> ReleaseDelays(const LevelModel& level, const PlanOptions& options) {
  std::vector<int> delays;
  if (level.movers.empty()) {
    delays.push_back(options.minDelayFrames);
  } else {
    for (int w = options.minDelayFrames; w <= options.maxDelayFrames; w += std::max(1, options.delayStepFrames))
      delays.push_back(w);
  }
  return delays;
}

// The steps of each path that come near the region some mover sweeps; only those are tested
// against the movers' poses for each delay.
std::vector<std::vector<int>> StepsNearMovers(const LevelModel& level, const std::vector<PathResult>& paths,
                                              float radius, const PlanOptions& options) {
  std::vector<std::vector<int>> nearSteps(paths.size());
  if (level.movers.empty()) return nearSteps;
  std::vector<engine::Bounds> swept;
  for (const Mover& m : level.movers) {
    const std::size_t frames = std::max<std::size_t>({1, m.turn.size(), m.shift.size()});
    for (std::size_t s = 0; s < m.shapes.size(); ++s) {
      const Shape& base = m.shapes[s];
      const float reach = (base.sphere ? base.radius : base.half.magnitude()) + radius + options.moverPad + 0.01f;
      engine::Bounds b(m.ShapeAt(s, 0).center, Vector3::zero);
      for (std::size_t f = 0; f < frames; ++f) b.Encapsulate(m.ShapeAt(s, f).center);
      b.size += Vector3::one * (2.0f * reach);
      swept.push_back(b);
    }
  }
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const PathResult& path = paths[i];
    for (int k = 1; k <= path.endStep; ++k)
      for (const engine::Bounds& b : swept)
        if (b.Contains(path.points[static_cast<std::size_t>(k - 1)])) {
          nearSteps[i].push_back(k);
          break;
        }
  }
  return nearSteps;
}

// Targets in the order a player takes them: the finish first, then the cannons not yet visited,
// nearest first (the next cannon of the chain rather than one further on or behind).
std::vector<std::pair<float, std::string>> RankTargets(const CanonController& current, const LevelModel& level) {
  std::vector<std::pair<float, std::string>> ranked{{-1.0f, "finish"}};
  const Vector3 from = current.transform()->position();
  for (const CannonVolume& c : level.cannons)
    if (!c.current && !c.visited) ranked.push_back({Vector3::Distance(c.suction.center, from), c.name});
  for (const Mover& m : level.movers)
    if (m.target) ranked.push_back({Vector3::Distance(m.ShapeAt(0, 0).center, from), m.name});
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return ranked;
}

struct Outcome {
  PathEnd end;
  int step;
  const std::string* target;
};

// A path's outcome for a release `w` frames from now: the first of its near steps at which a mover
// is in the way (a loss) or a moving target catches it; else the end the fixed level gave it.
Outcome OutcomeAtDelay(const PathResult& path, const std::vector<int>& nearSteps, const LevelModel& level,
                       float radius, int w, const PlanOptions& options) {
  const float dt = engine::Time::fixedDeltaTime();
  for (int k : nearSteps) {
    const Vector3 p = path.points[static_cast<std::size_t>(k - 1)];
    // The release comes w frames from now; prediction step k a further k physics steps on.
    const float when = static_cast<float>(w) * kFrameSeconds + static_cast<float>(k) * dt;
    for (const Mover& m : level.movers) {
      if (m.target) {
        if (m.ShapeAtTime(0, when).Touches(p, radius)) return Outcome{PathEnd::Cannon, k, &m.name};
      } else {
        for (std::size_t s = 0; s < m.shapes.size(); ++s)
          if (m.ShapeAtTime(s, when).Touches(p, radius, options.moverPad)) return Outcome{PathEnd::Loss, k, &m.name};
      }
    }
  }
  return Outcome{path.end, path.endStep, &path.target};
}

struct Choice {
  std::size_t rank = 0;
  int run = 0, start = 0, reaching = 0, delay = 0;
};

// How many directions reach `name`, and the longest run of them round the circle (its middle is
// the safest aim).
Choice WidestRun(const std::vector<Outcome>& outcome, const std::string& name, std::size_t rank, int w) {
  const int count = static_cast<int>(outcome.size());
  auto good = [&](int i) {
    const Outcome& o = outcome[static_cast<std::size_t>(((i % count) + count) % count)];
    return (o.end == PathEnd::Cannon || o.end == PathEnd::Finish) && *o.target == name;
  };
  Choice c{rank, 0, 0, 0, w};
  for (int i = 0; i < count; ++i) c.reaching += good(i) ? 1 : 0;
  if (c.reaching == 0) return c;
  if (c.reaching == count) {
    c.run = count;
    return c;
  }
  int first = 0;
  while (good(first)) ++first;  // a direction that misses: runs start after it
  for (int i = first + 1, len = 0; i <= first + count; ++i) {
    if (good(i)) {
      if (++len > c.run) {
        c.run = len;
        c.start = i - len + 1;
      }
    } else {
      len = 0;
    }
  }
  return c;
}

// A wide run beats a narrow one; among wide runs the better-ranked target; else the wider run.
bool Better(const Choice& c, const std::optional<Choice>& best, const PlanOptions& options) {
  if (!best) return true;
  const bool wideC = c.run >= options.minWindow, wideB = best->run >= options.minWindow;
  if (wideC != wideB) return wideC;
  if (wideC && c.rank != best->rank) return c.rank < best->rank;
  return c.run > best->run;
}

}  // namespace

ShotPlan PlanShot(const CanonController& current, const LevelModel& level, const PlanOptions& options) {
  ShotPlan plan;
  auto* sim = engine::FindObjectOfType<TrajectorySimulation>();
  if (sim == nullptr || !sim->_hiddenBall || !sim->_hiddenBallActor || sim->_subPhysicsScene == nullptr ||
      current.ShootingPoint() == nullptr)
    return plan;
  engine::Rigidbody* body = sim->_hiddenBall->GetComponent<engine::Rigidbody>();
  if (body == nullptr) return plan;
  float radius = 0.45f;
  if (auto* sphere = sim->_hiddenBall->GetComponent<engine::SphereCollider>()) radius = sphere->bounds().extents().x;

  const float dt = engine::Time::fixedDeltaTime();
  const int maxSteps = std::min(options.maxSteps, static_cast<int>(options.flightSeconds / dt));
  const int count = std::max(1, static_cast<int>(std::lround(360.0f / options.stepDegrees)));
  std::vector<PathResult> paths;
  {
    HiddenBall ball(*sim, *sim->_hiddenBallActor, *body);
    paths = FlyPaths(current, level, ball, radius, count, maxSteps, options);
  }

  const std::vector<std::vector<int>> nearSteps = StepsNearMovers(level, paths, radius, options);
  const std::vector<std::pair<float, std::string>> ranked = RankTargets(current, level);
  plan.swept = count;

  std::optional<Choice> best;
  std::vector<Outcome> outcome(static_cast<std::size_t>(count));
  for (int w : ReleaseDelays(level, options)) {
    bool any = false;
    for (std::size_t i = 0; i < outcome.size(); ++i) {
      outcome[i] = OutcomeAtDelay(paths[i], nearSteps[i], level, radius, w, options);
      any = any || outcome[i].end == PathEnd::Cannon || outcome[i].end == PathEnd::Finish;
    }
    if (!any) continue;
    for (std::size_t r = 0; r < ranked.size(); ++r) {
      const Choice c = WidestRun(outcome, ranked[r].second, r, w);
      if (c.reaching == 0 || !Better(c, best, options)) continue;
      best = c;
      const int middle = ((c.start + c.run / 2) % count + count) % count;
      const float a = static_cast<float>(middle) * options.stepDegrees;
      plan.found = true;
      plan.degrees = a;
      plan.direction = Vector3(std::cos(a * kPi / 180.0f), std::sin(a * kPi / 180.0f), 0.0f);
      plan.delayFrames = w;
      plan.reaching = c.reaching;
      plan.windowDirections = c.run;
      plan.target = ranked[r].second;
      plan.arrivalStep = outcome[static_cast<std::size_t>(middle)].step;
    }
  }
  return plan;
}

}  // namespace autoplay
