#pragma once
// PoolWithSO<Q, T>: class-wide queues of idle objects of type T, one per id object of type Q, for
// code that recycles several kinds of objects of one type (the id is typically the configuration
// asset the objects were made from).

#include <algorithm>
#include <concepts>
#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

#include "template/utils/pool_object.h"

/// Thrown when a request for an id finds no idle object even after its onMissing callback ran.
class PoolError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

/// Ids are compared by identity (address), never by value. Idle objects come out oldest first. The
/// pool holds pointers only; ids and objects must stay alive while pooled. Main thread only.
template <class Q, class T>
  requires std::derived_from<T, IPoolObject>
class PoolWithSO {
 public:
  struct PoolObj {
    const Q* Id = nullptr;
    std::deque<T*> List;
  };

  /// The oldest idle object for `id`, told OnExitPool. When there is none, `onMissing()` is called
  /// and must itself put a new object in with SetInPool(id, obj); that object is then handed out at
  /// once (so it hears OnEnterPool, then OnExitPool). Throws PoolError when onMissing added nothing.
  static T* GetFromPool(const Q* id, const std::function<void()>& onMissing) {
    PoolObj* entry = Find(id);
    if (entry == nullptr || entry->List.empty()) {
      onMissing();
      entry = Find(id);
    }
    if (entry == nullptr || entry->List.empty()) {
      throw PoolError("POOL: onMissing added no object for the requested id; it must call SetInPool(id, obj)");
    }
    T* obj = entry->List.front();
    entry->List.pop_front();
    obj->OnExitPool();
    return obj;
  }

  /// Hands `obj` back under `id`: always told OnEnterPool, queued once even when handed back twice.
  static void SetInPool(const Q* id, T* obj) {
    obj->OnEnterPool();
    PoolObj* entry = Find(id);
    if (entry == nullptr) {
      _pool.push_back(PoolObj{id, {obj}});
      return;
    }
    if (std::find(entry->List.begin(), entry->List.end(), obj) != entry->List.end()) return;
    entry->List.push_back(obj);
  }

  /// Forgets every id and idle object without telling the objects.
  static void ForceClearAll() { _pool.clear(); }

 private:
  static PoolObj* Find(const Q* id) {
    for (PoolObj& entry : _pool) {
      if (entry.Id == id) return &entry;
    }
    return nullptr;
  }

  // Entries in the order their ids were first pooled. A deque keeps entry addresses stable while
  // onMissing appends.
  static inline std::deque<PoolObj> _pool;
};
