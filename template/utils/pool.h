#pragma once
// Pool<T>: one class-wide queue of idle objects per type T.

#include <algorithm>
#include <concepts>
#include <deque>
#include <functional>

#include "template/utils/pool_object.h"

/// Idle objects come out oldest first. The pool holds pointers only: it never creates or destroys
/// objects, and an object must leave the pool (GetFromPool, ForceClearAll) before it is destroyed.
/// Main thread only; nothing is locked.
template <class T>
  requires std::derived_from<T, IPoolObject>
class Pool {
 public:
  /// The oldest idle object, told OnExitPool; when none is idle, `onMissing()`'s new object, which
  /// is not told.
  static T* GetFromPool(const std::function<T*()>& onMissing) {
    if (_pool.empty()) return onMissing();
    T* obj = _pool.front();
    _pool.pop_front();
    obj->OnExitPool();
    return obj;
  }

  /// Hands `obj` back: always told OnEnterPool, queued once even when handed back twice.
  static void SetInPool(T* obj) {
    obj->OnEnterPool();
    if (std::find(_pool.begin(), _pool.end(), obj) != _pool.end()) return;
    _pool.push_back(obj);
  }

  /// Forgets every idle object of type T without telling them.
  static void ForceClearAll() { _pool.clear(); }

 private:
  static inline std::deque<T*> _pool;
};
