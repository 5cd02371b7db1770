/*
 * Keeps running tweens in one process-wide vector and moves them along once per AdvanceAll call.
 * The factory functions read the start value, append an entry and return a handle holding just its
 * id, which FindTween looks up again on each use. AdvanceAll turns elapsed time into progress,
 * Apply eases it and writes the result to the transform or setter, and Complete runs the callback.
 * Ended entries are merely flagged; the sweep at the end of AdvanceAll removes them.
 */
#include "engine/core/tween.h"

#include <algorithm>
#include <vector>

#include "engine/core/detail/runtime.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

float EaseValue(Ease ease, float t) {
  t = Mathf::Clamp01(t);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * (1.0f - t) * (1.0f - t) * (1.0f - t);
    case Ease::InSine: return 1.0f - std::cos(t * Mathf::PI * 0.5f);
    case Ease::OutSine: return std::sin(t * Mathf::PI * 0.5f);
    case Ease::InOutSine: return 0.5f * (1.0f - std::cos(t * Mathf::PI));
    // Overshoots before settling: at t = 0.5, u is -0.5 and the result is 1 - 0.338 + 0.425, about
    // 1.088.
    case Ease::OutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1.0f;
      float u = t - 1.0f;
      return 1.0f + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

namespace {

enum class TweenKind { Move, LocalMove, Scale, Rotate, Value };

struct TweenEntry {
  std::uint64_t id = 0;
  TweenKind kind = TweenKind::Move;
  Ref<Transform> target;
  Vector3 from, to;
  Quaternion qfrom, qto;
  float duration = 0, elapsed = 0;
  Ease ease = Ease::OutQuad;
  std::function<void()> onComplete;
  std::function<void(float)> setter;
  std::int64_t createdFrame = 0;
  bool ended = false;
};

struct TweenStore {
  std::vector<TweenEntry> entries;
  // Starts at 1 because 0 marks an empty handle, and is not reset by ClearAll, so an old handle
  // cannot match a later tween.
  std::uint64_t nextId = 1;
};
TweenStore& Store() {
  static TweenStore s;
  return s;
}

// Linear search that skips ended entries. The pointer is good only until the vector grows or is
// swept, so look it up again after running user code.
TweenEntry* FindTween(std::uint64_t id) {
  if (id == 0) return nullptr;
  for (auto& e : Store().entries)
    if (e.id == id && !e.ended) return &e;
  return nullptr;
}

std::uint64_t Add(TweenEntry e) {
  e.id = Store().nextId++;
  e.createdFrame = detail::TimeData().frameCount;
  std::uint64_t id = e.id;
  Store().entries.push_back(std::move(e));
  return id;
}

// Applies progress t in [0, 1]; false when the target is gone.
bool Apply(TweenEntry& e, float t) {
  float k = EaseValue(e.ease, t);
  // Sine curves can miss 1 by rounding, so the last step forces full progress.
  if (t >= 1.0f) k = 1.0f;
  // Value tweens have no target and must be handled before the null check below, which would end
  // them. From 2 to 10 with OutQuad at t = 0.5, k is 0.75 and the setter gets 8.
  if (e.kind == TweenKind::Value) {
    if (e.setter) e.setter(e.from.x + (e.to.x - e.from.x) * k);
    return true;
  }
  Transform* tr = e.target.get();
  if (tr == nullptr) return false;
  // Unclamped, since OutBack yields k above 1.
  Vector3 v = Vector3::LerpUnclamped(e.from, e.to, k);
  switch (e.kind) {
    case TweenKind::Move: tr->SetPosition(v); break;
    case TweenKind::LocalMove: tr->SetLocalPosition(v); break;
    case TweenKind::Scale: tr->SetLocalScale(v); break;
    case TweenKind::Rotate: tr->SetRotation(Quaternion::SlerpUnclamped(e.qfrom, e.qto, k)); break;
    case TweenKind::Value: break;
  }
  return true;
}

void Complete(std::uint64_t id) {
  TweenEntry* e = FindTween(id);
  if (e == nullptr) return;
  // Flagged before the callback runs, so a Kill on the same handle from inside it finds nothing
  // and cannot complete the tween twice.
  e->ended = true;
  // Moved to a local because the callback may create tweens, and growing the vector would
  // invalidate e.
  std::function<void()> fn = std::move(e->onComplete);
  Transform* t = e->target.get();
  if (!fn) return;
  try {
    fn();
  } catch (...) {
    detail::LogFailure("a tween's completion callback", t ? detail::Describe(t) : std::string("a tween"),
                       std::current_exception());
  }
}

// A move or scale of `target` from `from` to `to`.
TweenEntry VectorEntry(TweenKind kind, Transform& target, Vector3 from, Vector3 to, float duration) {
  TweenEntry e;
  e.kind = kind;
  e.target = &target;
  e.from = from;
  e.to = to;
  e.duration = duration;
  return e;
}

}  // namespace

Tween Tween::Move(Transform& target, Vector3 to, float duration) {
  return Tween(Add(VectorEntry(TweenKind::Move, target, target.position(), to, duration)));
}

Tween Tween::LocalMove(Transform& target, Vector3 to, float duration) {
  return Tween(Add(VectorEntry(TweenKind::LocalMove, target, target.localPosition(), to, duration)));
}

Tween Tween::Scale(Transform& target, Vector3 to, float duration) {
  return Tween(Add(VectorEntry(TweenKind::Scale, target, target.localScale(), to, duration)));
}

Tween Tween::Rotate(Transform& target, Quaternion to, float duration) {
  TweenEntry e;
  e.kind = TweenKind::Rotate;
  e.target = &target;
  e.qfrom = target.rotation();
  e.qto = to;
  e.duration = duration;
  return Tween(Add(std::move(e)));
}

Tween Tween::Value(float from, float to, float duration, std::function<void(float)> setter) {
  TweenEntry e;
  e.kind = TweenKind::Value;
  e.from = {from, 0, 0};
  e.to = {to, 0, 0};
  e.duration = duration;
  e.setter = std::move(setter);
  return Tween(Add(std::move(e)));
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (TweenEntry* e = FindTween(id_)) e->onComplete = std::move(fn);
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (TweenEntry* e = FindTween(id_)) e->ease = ease;
  return *this;
}

void Tween::Kill(bool complete) {
  TweenEntry* e = FindTween(id_);
  if (e == nullptr) return;
  if (complete) {
    Apply(*e, 1.0f);
    Complete(id_);
  } else {
    e->ended = true;
  }
}

bool Tween::IsActive() const {
  TweenEntry* e = FindTween(id_);
  // A transform tween whose target is gone reads as inactive at once, though activeCount includes
  // it until AdvanceAll flags it.
  return e != nullptr && (e->kind == TweenKind::Value || e->target);
}

int Tween::KillAll(Transform& target, bool complete) {
  // Ids are collected first because completing a tween runs callbacks that may grow the vector
  // during iteration.
  std::vector<std::uint64_t> ids;
  for (auto& e : Store().entries)
    if (!e.ended && e.target.get() == &target) ids.push_back(e.id);
  for (auto id : ids) Tween(id).Kill(complete);
  return static_cast<int>(ids.size());
}

int Tween::activeCount() {
  int n = 0;
  for (auto& e : Store().entries)
    if (!e.ended) ++n;
  return n;
}

void Tween::AdvanceAll(float deltaTime) {
  std::int64_t frame = detail::TimeData().frameCount;
  // Tweens created by completion callbacks sit behind `count` and start next frame.
  std::size_t count = Store().entries.size();
  for (std::size_t i = 0; i < count; ++i) {
    TweenEntry& e = Store().entries[i];
    // A tween created in frame 10 first advances in frame 11.
    if (e.ended || e.createdFrame >= frame) continue;
    e.elapsed += deltaTime;
    // A zero or negative duration finishes on its first advance, without dividing by zero.
    float t = e.duration > 0 ? e.elapsed / e.duration : 1.0f;
    // Rounding of summed frame times must not cost a whole extra frame.
    if (t >= 1.0f - 1e-5f) t = 1.0f;
    bool alive;
    try {
      alive = Apply(e, t);
    } catch (...) {
      detail::LogFailure("a tween", "a value tween", std::current_exception());
      // Indexed afresh, as a setter may have grown the vector. A throwing setter ends its tween
      // without the completion callback, and the loop carries on.
      Store().entries[i].ended = true;
      continue;
    }
    if (!alive) {
      Store().entries[i].ended = true;  // target destroyed: ends without its callback
      continue;
    }
    if (t >= 1.0f) Complete(Store().entries[i].id);
  }
  auto& v = Store().entries;
  // Erasing waits until after the loop so that the indices below count stay valid.
  v.erase(std::remove_if(v.begin(), v.end(), [](const TweenEntry& x) { return x.ended; }), v.end());
}

void Tween::ClearAll() { Store().entries.clear(); }

}  // namespace engine
