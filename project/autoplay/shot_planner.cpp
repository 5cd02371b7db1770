/*
 * Chooses a release direction and moment for the current cannon by trying directions all round the
 * circle. ReadLevel turns the active scene into plain shapes: fixed ones, and movers with their
 * poses sampled ahead in time. PlanShot flies the trajectory preview's hidden ball once per
 * direction against the fixed shapes, then replays the recorded paths against the movers for each
 * release delay, which needs no further physics. The hidden ball is shared with the preview, so
 * its state is saved before the sweep and put back after it. Among the outcomes, the middle of a
 * wide run of successful directions is preferred.
 */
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

// Movers are read first, so that the later passes over colliders and cannons can leave out what
// already moves. The seconds given must cover the longest delay plus the flight, since poses stay
// frozen beyond the last sample.
LevelModel ReadLevel(const CanonController& current, const std::vector<std::string>& visited, float seconds) {
  LevelModel level;
  // Moving platforms move once a frame (1/60 s headless); the other parts once a physics step.
  const int frames = static_cast<int>(std::ceil(seconds / kFrameSeconds));
  const float step = engine::Time::fixedDeltaTime();
  const int steps = static_cast<int>(std::ceil(seconds / step));
  float lowest = 1e9f;
  // Objects handled as movers. Their colliders are kept out of the fixed shapes, which would
  // otherwise stay at the present pose as well.
  std::vector<const engine::GameObject*> moving;
  for (MovingPlatformController* m : engine::FindObjectsByType<MovingPlatformController>()) {
    if (!InActiveScene(m->gameObject())) continue;
    Mover mover;
    mover.name = m->name();
    mover.shapes = ShapesBelow(*m->gameObject(), false);
    mover.shift = PlatformShifts(*m, frames);
    if (!mover.shapes.empty()) level.movers.push_back(std::move(mover));
    moving.push_back(m->gameObject());
  }
  for (RotatingObstacle* r : engine::FindObjectsByType<RotatingObstacle>()) {
    if (!InActiveScene(r->gameObject())) continue;
    Mover mover;
    mover.name = r->name();
    mover.shapes = ShapesBelow(*r->gameObject(), false);
    mover.pivot = r->Pivot();
    // The shapes were captured at the present angle, so turns are stored relative to it: 30
    // degrees now and 45 later is a turn of 15.
    const float now = r->AngleAt(0.0f);
    mover.sampleSeconds = step;
    for (int j = 0; j <= steps; ++j)
      mover.turn.push_back(Quaternion::Euler(0, 0, r->AngleAt(static_cast<float>(j) * step) - now));
    if (!mover.shapes.empty()) level.movers.push_back(std::move(mover));
    moving.push_back(r->gameObject());
  }
  std::vector<const CanonController*> movingTargets;
  for (MovingTargetCanon* m : engine::FindObjectsByType<MovingTargetCanon>()) {
    // A cannon that no longer moves is skipped here and is picked up with the ordinary cannons
    // below.
    if (!InActiveScene(m->gameObject()) || !m->moving() || !m->_canon) continue;
    auto* sphere = m->GetComponent<engine::SphereCollider>();
    if (sphere == nullptr || !sphere->isTrigger()) continue;
    auto suction = ShapeOf(*sphere);
    if (!suction) continue;
    Mover mover;
    // The cannon's name, not the moving object's, since visited cannons and plan targets are
    // matched by it.
    mover.name = m->_canon->name();
    mover.target = true;
    mover.shapes.push_back(*suction);
    const Vector3 now = m->PositionAt(0.0f);
    mover.sampleSeconds = step;
    for (int j = 0; j <= steps; ++j) mover.shift.push_back(m->PositionAt(static_cast<float>(j) * step) - now);
    // A visited cannon has held the projectile and stopped for good; one still moving is a target.
    if (std::find(visited.begin(), visited.end(), mover.name) == visited.end()) level.movers.push_back(std::move(mover));
    // Recorded for visited cannons too, so they do not come back as ordinary cannons in the last
    // loop.
    movingTargets.push_back(m->_canon.get());
    moving.push_back(m->gameObject());
  }
  auto insideMoving = [&](const engine::GameObject* go) {
    // Walks up the parents, so a collider anywhere below a moving object counts as moving.
    for (const engine::Transform* t = go->transform(); t != nullptr; t = t->parent())
      for (const engine::GameObject* m : moving)
        if (t->gameObject() == m) return true;
    return false;
  };

  for (engine::Collider* c : engine::FindObjectsByType<engine::Collider>()) {
    const engine::GameObject* go = c->gameObject();
    if (!InActiveScene(go) || insideMoving(go)) continue;
    auto shape = ShapeOf(*c);
    if (!shape) continue;
    const std::string& tag = go->tag();
    // The tag decides what touching a shape means. Colliders with other tags get no list, though
    // solid ones still count towards the lowest point.
    if (tag == "Lava" || tag == "LevelBorder" || tag == "Obstacle") {
      level.deadly.push_back(*shape);
    } else if (tag == "Finish") {
      level.finishZone.push_back(*shape);
    } else if (tag == "FinishPlatform") {
      level.finish.push_back(*shape);
    }
    if (!c->isTrigger() || tag == "LevelBorder") lowest = std::min(lowest, c->bounds().min().y);
  }
  // A ball 5 units below the lowest solid or border collider has fallen out: lowest -3 gives -8.
  // If no collider was counted, the start value is still there and -50 is used.
  level.lowestY = lowest < 1e8f ? lowest - 5.0f : -50.0f;

  for (CanonController* canon : engine::FindObjectsByType<CanonController>()) {
    if (!InActiveScene(canon->gameObject()) ||
        std::find(movingTargets.begin(), movingTargets.end(), canon) != movingTargets.end())
      continue;
    CannonVolume v;
    v.name = canon->name();
    v.current = canon == &current;
    // Only the cannon being fired from pulses in the prediction. A coefficient under 1 is raised
    // to 1, so the pulse never shrinks the suction.
    if (v.current) {
      v.pulseScale = std::max(1.0f, canon->scaleCoeff);
      v.pulseSeconds = 2.0f * canon->time;
    }
    v.visited = std::find(visited.begin(), visited.end(), v.name) != visited.end();
    // The cannon's own trigger sphere is preferred, then the collider on its detector. With
    // neither there is nothing to be caught by, and the cannon is left out.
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
  return level;
}

namespace {

struct PathResult {
  std::vector<Vector3> points;  // after step 1, 2, ...
  PathEnd end = PathEnd::None;
  int endStep = 0;
  std::string target;
};

// The state of the prediction's hidden ball, put back after the search.
struct HiddenBallState {
  // The last two fields hold the actor's launch origin and launch velocity, apart from the body's
  // current motion.
  Vector3 position, velocity, angularVelocity;
  bool gravity = false;
  bool play = false;
  float potential = 0.0f;
  Vector3 origin, launch;
};

}  // namespace

// Runs in three stages: fly each direction against the fixed shapes, find the path steps that come
// near a mover, then judge each delay and keep the best choice. When the preview or its ball is
// not available, the plan comes back with nothing found.
ShotPlan PlanShot(const CanonController& current, const LevelModel& level, const PlanOptions& options) {
  ShotPlan plan;
  auto* sim = engine::FindObjectOfType<TrajectorySimulation>();
  if (sim == nullptr || !sim->_hiddenBall || !sim->_hiddenBallActor || sim->_subPhysicsScene == nullptr ||
      current.ShootingPoint() == nullptr)
    return plan;
  BallActor* actor = sim->_hiddenBallActor.get();
  engine::Rigidbody* body = sim->_hiddenBall->GetComponent<engine::Rigidbody>();
  if (body == nullptr) return plan;
  float radius = 0.45f;
  if (auto* sphere = sim->_hiddenBall->GetComponent<engine::SphereCollider>()) radius = sphere->bounds().extents().x;

  // Taken before the first warp, and after the last early return, so each exit leaves the hidden
  // ball as it was found.
  HiddenBallState saved{body->position(), body->velocity(), body->angularVelocity(), body->useGravity(),
                        actor->_play, actor->_potential, actor->origin, actor->velocity};
  const float dt = engine::Time::fixedDeltaTime();
  const float force = current.ShootingForce();
  // The flight ends at whichever limit comes first: 4 s at 0.02 s a step is 200 steps, unless
  // maxSteps is lower.
  const int maxSteps = std::min(options.maxSteps, static_cast<int>(options.flightSeconds / dt));
  // Steps of 0.5 degrees give 720 directions. Index i stands for i times the step, so 127 is 63.5
  // degrees, measured from right towards up.
  const int count = std::max(1, static_cast<int>(std::lround(360.0f / options.stepDegrees)));

  std::vector<PathResult> paths(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const float a = static_cast<float>(i) * options.stepDegrees * kPi / 180.0f;
    const Vector3 d(std::cos(a), std::sin(a), 0.0f);
    const Vector3 muzzle = MuzzleFor(current, d);
    actor->SetOriginAndVelocity(muzzle, d * force);
    actor->Warp(muzzle);
    actor->Play(sim->ballPotential);

    PathResult& path = paths[static_cast<std::size_t>(i)];
    // Remembers for each zone whether the ball was inside on the step before, so that only an
    // entry slows it down.
    std::vector<char> inZone(level.finishZone.size(), 0);
    bool slowNext = false;
    // The ball starts within the current cannon's own suction. Touching it is ignored until the
    // ball has been clear of it once; after that, coming back is a loss.
    bool leftCurrent = false;
    for (int k = 1; k <= maxSteps && path.end == PathEnd::None; ++k) {
      sim->_subPhysicsScene->Simulate(dt);
      actor->Simulate(dt);
      if (slowNext) {
        // The finish zone's slow-down, delivered one step after the overlap began (as contacts are).
        body->SetVelocity(body->velocity() * 0.4f);
        slowNext = false;
      }
      const Vector3 p = actor->position();
      path.points.push_back(p);
      auto finish = [&](PathEnd e, std::string what) {
        path.end = e;
        path.endStep = k;
        path.target = std::move(what);
      };
      // Deadly shapes are tested before the finish, so a step that touches both counts as a loss.
      for (const Shape& s : level.deadly)
        if (s.Touches(p, radius)) finish(PathEnd::Loss, "deadly");
      if (path.end != PathEnd::None) break;
      // The small pad lets a ball that only rests against the platform count; the strict
      // comparison in Touches would miss exact contact.
      for (const Shape& s : level.finish)
        if (s.Touches(p, radius, 0.02f)) finish(PathEnd::Finish, "finish");
      if (path.end != PathEnd::None) break;
      for (std::size_t z = 0; z < level.finishZone.size(); ++z) {
        const bool in = level.finishZone[z].Touches(p, radius);
        // Staying inside does not slow the ball again. An entry on step k cuts the speed on step k
        // + 1, from 10 to 4 for example.
        if (in && !inZone[z]) slowNext = true;
        inZone[z] = in ? 1 : 0;
      }
      for (const CannonVolume& c : level.cannons) {
        bool in = c.suction.Touches(p, radius);
        if (c.current && c.pulseSeconds > 0.0f) {
          // The pulse grows the cannon linearly to pulseScale over its first half, then back.
          const float t = static_cast<float>(k) * dt / (0.5f * c.pulseSeconds);
          // With pulseScale 1.2 over 0.4 s, the radius is 1.1 times its size at 0.1 s and again at
          // 0.3 s, and back to normal from 0.4 s on.
          const float rise = std::clamp(t <= 1.0f ? t : 2.0f - t, 0.0f, 1.0f);
          Shape pulsing = c.suction;
          pulsing.radius *= 1.0f + (c.pulseScale - 1.0f) * rise;
          in = pulsing.Touches(p, radius);
        }
        if (c.current) {
          if (!in) leftCurrent = true;
          else if (leftCurrent) finish(PathEnd::Loss, c.name);
        } else if (in) {
          finish(c.visited ? PathEnd::Loss : PathEnd::Cannon, c.name);
        }
        if (path.end != PathEnd::None) break;
      }
      if (path.end == PathEnd::None && p.y < level.lowestY) finish(PathEnd::Loss, "fell");
    }
    // Running out of steps counts as a loss, but the full path is kept: a mover may still catch
    // the ball along it.
    if (path.end == PathEnd::None) {
      path.end = PathEnd::Loss;
      path.endStep = maxSteps;
      path.target = "time";
    }
  }

  // Put the hidden ball back as it was.
  actor->Warp(saved.position);
  // The velocities are set after the warp, so these values are the ones that stay.
  body->SetVelocity(saved.velocity);
  body->SetAngularVelocity(saved.angularVelocity);
  body->SetUseGravity(saved.gravity);
  actor->_play = saved.play;
  actor->_potential = saved.potential;
  actor->origin = saved.origin;
  actor->velocity = saved.launch;

  // Each release delay: which directions reach a target.
  std::vector<int> delays;
  // Without movers the outcome does not depend on the release moment, so the shortest delay is
  // enough.
  if (level.movers.empty()) {
    delays.push_back(options.minDelayFrames);
  } else {
    // The step is at least 1, or the loop would not end. From 10 to 30 by 10 this tries 10, 20 and
    // 30.
    for (int w = options.minDelayFrames; w <= options.maxDelayFrames; w += std::max(1, options.delayStepFrames))
      delays.push_back(w);
  }
  // The target points at a name held by paths or by the level, neither of which changes while
  // outcomes are in use.
  struct Outcome {
    PathEnd end;
    int step;
    const std::string* target;
  };
  std::vector<Outcome> outcome(static_cast<std::size_t>(count));
  // The steps of each path that come near the region some mover sweeps; only those are tested
  // against the movers' poses for each delay.
  std::vector<std::vector<int>> nearSteps(static_cast<std::size_t>(count));
  if (!level.movers.empty()) {
    std::vector<engine::Bounds> swept;
    for (const Mover& m : level.movers) {
      const std::size_t frames = std::max<std::size_t>({1, m.turn.size(), m.shift.size()});
      for (std::size_t s = 0; s < m.shapes.size(); ++s) {
        const Shape& base = m.shapes[s];
        // A box counts with its half diagonal, which covers it at any rotation. Sphere radius 1,
        // ball 0.45 and pad 0.1 reach 1.56 to each side of the path of the centre.
        const float reach = (base.sphere ? base.radius : base.half.magnitude()) + radius + options.moverPad + 0.01f;
        engine::Bounds b(m.ShapeAt(s, 0).center, Vector3::zero);
        for (std::size_t f = 0; f < frames; ++f) b.Encapsulate(m.ShapeAt(s, f).center);
        // The box may take in steps that touch nothing, which costs only an exact test later; it
        // must not leave out one that does.
        b.size += Vector3::one * (2.0f * reach);
        swept.push_back(b);
      }
    }
    for (int i = 0; i < count; ++i) {
      const PathResult& path = paths[static_cast<std::size_t>(i)];
      for (int k = 1; k <= path.endStep; ++k)
        for (const engine::Bounds& b : swept)
          if (b.Contains(path.points[static_cast<std::size_t>(k - 1)])) {
            nearSteps[static_cast<std::size_t>(i)].push_back(k);
            break;
          }
    }
  }
  // Set even when nothing is found, so the log can still show how many directions were tried.
  plan.swept = count;

  // Targets in the order a player takes them: the finish first, then the cannons not yet visited,
  // nearest first (the next cannon of the chain rather than one further on or behind).
  std::vector<std::pair<float, std::string>> ranked{{-1.0f, "finish"}};
  // The finish has distance -1 and so sorts ahead of every cannon. Visited cannons are not ranked,
  // which means they can never be chosen as a target.
  const Vector3 from = current.transform()->position();
  for (const CannonVolume& c : level.cannons)
    if (!c.current && !c.visited) ranked.push_back({Vector3::Distance(c.suction.center, from), c.name});
  for (const Mover& m : level.movers)
    if (m.target) ranked.push_back({Vector3::Distance(m.ShapeAt(0, 0).center, from), m.name});
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  struct Choice {
    std::size_t rank = 0;
    int run = 0, start = 0, reaching = 0, delay = 0;
  };
  std::optional<Choice> best;
  // A window of at least minWindow directions comes first, then rank, then length. With minWindow
  // 8, a cannon with 10 beats the finish with 5, but the finish with 9 beats a cannon with 30.
  // Between two narrow windows the longer wins whatever its rank. A full tie keeps the earlier
  // choice, which has the shorter delay.
  auto better = [&](const Choice& c) {
    if (!best) return true;
    const bool wideC = c.run >= options.minWindow, wideB = best->run >= options.minWindow;
    if (wideC != wideB) return wideC;
    if (wideC && c.rank != best->rank) return c.rank < best->rank;
    return c.run > best->run;
  };
  for (int w : delays) {
    bool any = false;
    for (int i = 0; i < count; ++i) {
      const PathResult& path = paths[static_cast<std::size_t>(i)];
      // Starts from the result against the fixed shapes. The near steps run in ascending order and
      // end at that result's step, so the first mover touched replaces it.
      Outcome o{path.end, path.endStep, &path.target};
      for (int k : nearSteps[static_cast<std::size_t>(i)]) {
        // For a delay of 10 frames and step 25 at 0.02 s, the movers are read at 0.167 + 0.5 =
        // 0.667 s.
        const Vector3 p = path.points[static_cast<std::size_t>(k - 1)];
        // The release comes w frames from now; prediction step k a further k physics steps on.
        const float when = static_cast<float>(w) * kFrameSeconds + static_cast<float>(k) * dt;
        bool hit = false;
        // On a tie within one step the first mover in the list wins. ReadLevel lists platforms and
        // obstacles before moving cannons, so a collision goes before a catch.
        for (const Mover& m : level.movers) {
          // A moving cannon has to be touched without padding, while an obstacle is widened by
          // moverPad; small prediction errors then lean towards rejecting a direction.
          if (m.target) {
            if (m.ShapeAtTime(0, when).Touches(p, radius)) {
              o = Outcome{PathEnd::Cannon, k, &m.name};
              hit = true;
            }
          } else {
            for (std::size_t s = 0; s < m.shapes.size() && !hit; ++s)
              if (m.ShapeAtTime(s, when).Touches(p, radius, options.moverPad)) {
                o = Outcome{PathEnd::Loss, k, &m.name};
                hit = true;
              }
          }
          if (hit) break;
        }
        if (hit) break;
      }
      outcome[static_cast<std::size_t>(i)] = o;
      any = any || o.end == PathEnd::Cannon || o.end == PathEnd::Finish;
    }
    if (!any) continue;
    for (std::size_t r = 0; r < ranked.size(); ++r) {
      const std::string& name = ranked[r].second;
      // The longest run of directions reaching this target, round the circle; its middle is the
      // safest aim.
      auto good = [&](int i) {
        // The index wraps both ways: with 720 directions, 720 reads 0 and -1 reads 719.
        const Outcome& o = outcome[static_cast<std::size_t>(((i % count) + count) % count)];
        return (o.end == PathEnd::Cannon || o.end == PathEnd::Finish) && *o.target == name;
      };
      Choice c{r, 0, 0, 0, w};
      for (int i = 0; i < count; ++i) c.reaching += good(i) ? 1 : 0;
      if (c.reaching == 0) continue;
      // When all directions succeed there is no miss to start from, and the search for one below
      // would not end.
      if (c.reaching == count) {
        c.run = count;
      } else {
        int first = 0;
        while (good(first)) ++first;  // a direction that misses: runs start after it
        // Starting after a miss and going once round keeps a run across index 0 in one piece. With
        // 8 directions and hits at 6, 7, 0 and 1, the first miss is 2; the scan from 3 to 10 finds
        // a run of 4 starting at 6.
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
      }
      if (!better(c)) continue;
      best = c;
      // The start plus half the run can pass the end of the circle: a run of 4 from 6 among 8
      // directions has its middle at 8, which wraps to 0.
      const int middle = ((c.start + c.run / 2) % count + count) % count;
      const float a = static_cast<float>(middle) * options.stepDegrees;
      plan.found = true;
      plan.degrees = a;
      plan.direction = Vector3(std::cos(a * kPi / 180.0f), std::sin(a * kPi / 180.0f), 0.0f);
      plan.delayFrames = w;
      plan.reaching = c.reaching;
      plan.windowDirections = c.run;
      plan.target = name;
      // Copied now because the next delay overwrites the outcomes.
      plan.arrivalStep = outcome[static_cast<std::size_t>(middle)].step;
    }
  }
  return plan;
}

}  // namespace autoplay
