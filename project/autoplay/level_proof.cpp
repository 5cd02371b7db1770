/*
 * Builds the chain of planned shots for the active level and sums it up. ProveActiveLevel turns
 * away scenes without a manager, finish or first cannon, then alternates ReadLevel and PlanShot,
 * with CannonNamed turning each reached name into the cannon that fires next. The loop shifts
 * target cannons in the live scene, so their old positions are kept and restored before the result
 * is returned. The methods of LevelProof only read the finished chain.
 */
#include "project/autoplay/level_proof.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "project/controllers/canon_controller.h"
#include "project/level/level_vocabulary.h"
#include "project/level/moving_target_canon.h"
#include "project/managers/canon_manager.h"

namespace autoplay {

namespace {

bool InActiveScene(const engine::GameObject* go) {
  return go != nullptr && go->scene() == engine::SceneManager::GetActiveScene();
}

// The planner hands over names, not pointers. The first match wins, so cannon names need to be
// unique within a level.
CanonController* CannonNamed(const std::string& name) {
  for (CanonController* c : engine::FindObjectsByType<CanonController>())
    if (InActiveScene(c->gameObject()) && c->name() == name) return c;
  return nullptr;
}

MovingTargetCanon* MovingTargetOf(const CanonController& canon) {
  for (MovingTargetCanon* m : engine::FindObjectsByType<MovingTargetCanon>())
    if (InActiveScene(m->gameObject()) && m->_canon.get() == &canon) return m;
  return nullptr;
}

}  // namespace

double LevelProof::tightestMargin() const {
  if (shots.empty()) return 0.0;
  double m = shots.front().margin;
  for (const ProofShot& s : shots) m = std::min(m, s.margin);
  return m;
}

std::string LevelProof::Summary() const {
  if (!winnable) return reason;
  return fmt::format("winnable in {} shot{}, tightest margin {:.1f} %", shots.size(), shots.size() == 1 ? "" : "s",
                     tightestMargin() * 100.0);
}

double LevelProof::HumanChance(double sigmaDegrees) const {
  if (!winnable) return 0.0;
  // A window of 6 degrees with a sigma of 3 gives erf(0.707), about 0.68; two such shots in a row
  // give about 0.47. The sigma is a divisor and must be above 0.
  double chance = 1.0;
  for (const ProofShot& s : shots)
    chance *= std::erf(0.5 * static_cast<double>(s.windowDegrees) / (sigmaDegrees * std::sqrt(2.0)));
  return chance;
}

LevelProof ProveActiveLevel(const PlanOptions& options) {
  LevelProof proof;
  auto* manager = engine::FindObjectOfType<CanonManager>();
  if (manager == nullptr || !InActiveScene(manager->gameObject())) {
    proof.notALevel = true;
    proof.reason = "the scene has no cannon manager";
    return proof;
  }
  const std::string_view finishTag = level_vocabulary::Tag(LevelKind::FinishPlatform);
  bool hasFinish = false;
  for (engine::GameObject* go : engine::FindGameObjectsWithTag(finishTag)) hasFinish = hasFinish || InActiveScene(go);
  if (!hasFinish) {
    proof.reason = fmt::format("the level has no finish platform (an object tagged \"{}\")", finishTag);
    return proof;
  }
  if (!manager->_currectCanonController) {
    proof.reason = "no cannon holds the projectile at the start (the cannon manager has no first cannon)";
    return proof;
  }

  // Moving target cannons taken where a shot meets them, put back at the end.
  std::vector<std::pair<engine::Transform*, engine::Vector3>> moved;
  const CanonController* current = manager->_currectCanonController.get();
  std::vector<std::string> visited;
  // The longest wait plus the longest flight, with half a second to spare. Movers hold their last
  // sample beyond this span, so a shorter one would make them seem to stop in mid-flight. A delay
  // of 240 frames and a flight of 8 s give 12.5 s.
  const float seconds = static_cast<float>(options.maxDelayFrames) / 60.0f + options.flightSeconds + 0.5f;
  const float dt = engine::Time::fixedDeltaTime();
  // Every cannon at most once, then the finish.
  const std::size_t maxShots = engine::FindObjectsByType<CanonController>().size() + 1;
  while (proof.shots.size() < maxShots) {
    // A moving target cannon that holds the projectile has stopped: it is no target of its own.
    std::vector<std::string> seen = visited;
    // Added to the copy only; `visited` itself receives the name once the shot is planned.
    if (MovingTargetOf(*current) != nullptr) seen.push_back(current->name());
    const LevelModel level = ReadLevel(*current, seen, seconds);
    const ShotPlan plan = PlanShot(*current, level, options);
    if (!plan.found) {
      proof.reason = fmt::format("{} finds no direction that reaches a cannon or the finish", current->name());
      break;
    }
    // Recorded before the finish test, so the winning shot is part of the chain. Seven directions
    // at a step of 1.5 degrees make a window of 10.5 degrees.
    proof.shots.push_back({current->name(), plan.target, plan.margin(), plan.degrees, plan.delayFrames,
                           static_cast<float>(plan.windowDirections) * options.stepDegrees});
    if (plan.target == "finish") {
      proof.winnable = true;
      break;
    }
    CanonController* next = CannonNamed(plan.target);
    if (next == nullptr) {
      proof.reason = fmt::format("{} reaches \"{}\", which is not a cannon of the level", current->name(), plan.target);
      break;
    }
    if (MovingTargetCanon* m = MovingTargetOf(*next); m != nullptr && m->moving()) {
      // The delay counts frames of 1/60 s, the arrival counts physics steps: 30 frames and 50
      // steps of 0.02 s meet the target at 1.5 s.
      const float when = static_cast<float>(plan.delayFrames) / 60.0f + static_cast<float>(plan.arrivalStep) * dt;
      engine::Transform* t = m->transform();
      moved.emplace_back(t, t->position());
      t->SetPosition(m->PositionAt(when));
    }
    visited.push_back(current->name());
    current = next;
  }
  // Reached without a reason only when the loop ran out of shots, as each failing break sets its
  // own.
  if (!proof.winnable && proof.reason.empty())
    proof.reason = fmt::format("no chain of shots reaches the finish within {} shots", maxShots);
  // Undone in reverse, so an object saved twice would end at its earliest position.
  for (auto it = moved.rbegin(); it != moved.rend(); ++it) it->first->SetPosition(it->second);
  return proof;
}

}  // namespace autoplay
