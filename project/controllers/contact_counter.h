#pragma once
// Counts how many of a body's colliders overlap or touch each other object, so that a rule fires
// once when the first of them begins to touch it.

#include <algorithm>
#include <vector>

#include "engine/core/object.h"

/// The projectile is one body with several colliders (its sphere, its judged box, the spine's box),
/// and every one of them reports its own enter and exit to the body's object. Rules that must act
/// once per thing touched (a finish zone slows the flight once, a cannon starts one suction) ask
/// Enter, which is true only when the count for that object goes from 0 to 1.
class ContactCounter {
 public:
  /// Counts one more contact with `other`; true when it is the first.
  bool Enter(const engine::Object* other) {
    for (auto& e : entries_)
      if (e.other == other) return ++e.count == 1;
    entries_.push_back({other, 1});
    return true;
  }
  /// Counts one contact with `other` less.
  void Exit(const engine::Object* other) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [other](const Entry& e) { return e.other == other; });
    if (it != entries_.end() && --it->count <= 0) entries_.erase(it);
  }
  /// Forgets every contact.
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    const engine::Object* other;
    int count;
  };
  std::vector<Entry> entries_;
};
