#pragma once
// Screen events: an ordered list of calls wired in the scene file (target object, component type,
// operation name, optional argument) plus listeners added in code. Invoke runs the wired calls in
// their order, then the code listeners in the order they were added. A call that fails (unknown
// target or operation, or an exception inside it) is logged with the event's context and the
// remaining calls still run.
//
// Operations callable from scene files are registered per component type, at file scope in the
// component's .cpp, next to its field table:
//
//   ENGINE_UI_OPERATIONS(FinishLevelHandler)
//       .Op("OnPressNext",   &FinishLevelHandler::OnPressNext)
//       .Op("OnPressReplay", &FinishLevelHandler::OnPressReplay);
//
// Operations take no argument or one bool, int, float or string. A type's operations are found
// also through its registered base classes. GameObject offers "SetActive" (bool).

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {

enum class UiArgumentMode { Void, Bool, Int, Float, String };

/// One wired call of a screen event.
struct PersistentCall {
  Ref<GameObject> target;            ///< the object to call on
  std::string component;             ///< registered component type on target; empty = the object itself
  std::string method;                ///< operation name registered for that type
  UiArgumentMode mode = UiArgumentMode::Void;
  bool boolArgument = false;
  int intArgument = 0;
  float floatArgument = 0;
  std::string stringArgument;
  friend bool operator==(const PersistentCall&, const PersistentCall&) = default;
};

/// A screen event: the calls wired in a scene file, then the listeners added in code, run by Invoke
/// in that order; a failing call or listener is logged and the rest still run. Main thread only.
class UiEvent {
 public:
  std::vector<PersistentCall> calls;  ///< wired in the scene, run first, in order

  UiEvent() = default;
  /// Copies the wired calls only: code listeners belong to the instance they were added to.
  UiEvent(const UiEvent& other) : calls(other.calls) {}
  UiEvent& operator=(const UiEvent& other) {
    calls = other.calls;
    return *this;
  }

  /// Adds a code listener, run after the wired calls. Returns an id for RemoveListener. The code
  /// listeners are a CallbackList (engine/core/callback_list.h), with its rule for changes and
  /// failures during Invoke.
  int AddListener(std::function<void()> fn);
  void RemoveListener(int id);
  void RemoveAllListeners();
  int listenerCount() const { return listeners_.size(); }

  /// Runs every call and listener; `context` (e.g. the button's object name) goes into log lines.
  void Invoke(std::string_view context = {}) const;

  friend bool operator==(const UiEvent& a, const UiEvent& b) { return a.calls == b.calls; }

 private:
  mutable CallbackList<> listeners_{"a listener of the event"};
};

/// The table of operations that screen events can call, per component type.
class UiOperations {
 public:
  using Fn = std::function<void(Object& target, const PersistentCall& call)>;
  /// One registered operation: its name, how it takes an argument, and the call.
  struct Entry {
    std::string name;
    UiArgumentMode mode = UiArgumentMode::Void;
    Fn fn;
  };
  static void Add(std::type_index type, std::string name, UiArgumentMode mode, Fn fn);
  /// The operation of that name on the type or one of its registered bases, or nullptr.
  static const Entry* Find(std::type_index type, std::string_view name);
  /// By registered class name ("GameObject" for objects), for validators.
  static const Entry* Find(std::string_view className, std::string_view name);
  /// Names of every operation of the class and its bases, sorted, for messages.
  static std::vector<std::string> Names(std::string_view className);
  /// Runs one wired call; false (logged, naming context) when it cannot be made or it failed.
  static bool Call(const PersistentCall& call, std::string_view context);
};

template <class T>
/// The chain of .Op(...) and .Custom(...) calls after ENGINE_UI_OPERATIONS(Type).
class UiOperationBuilder {
 public:
  template <class C>
  UiOperationBuilder& Op(std::string name, void (C::*fn)()) {
    UiOperations::Add(typeid(T), std::move(name), UiArgumentMode::Void,
                      [fn](Object& o, const PersistentCall&) { (static_cast<C&>(static_cast<T&>(o)).*fn)(); });
    return *this;
  }
  template <class C>
  UiOperationBuilder& Op(std::string name, void (C::*fn)(bool)) {
    UiOperations::Add(typeid(T), std::move(name), UiArgumentMode::Bool, [fn](Object& o, const PersistentCall& c) {
      (static_cast<C&>(static_cast<T&>(o)).*fn)(c.boolArgument);
    });
    return *this;
  }
  template <class C>
  UiOperationBuilder& Op(std::string name, void (C::*fn)(int)) {
    UiOperations::Add(typeid(T), std::move(name), UiArgumentMode::Int, [fn](Object& o, const PersistentCall& c) {
      (static_cast<C&>(static_cast<T&>(o)).*fn)(c.intArgument);
    });
    return *this;
  }
  template <class C>
  UiOperationBuilder& Op(std::string name, void (C::*fn)(float)) {
    UiOperations::Add(typeid(T), std::move(name), UiArgumentMode::Float, [fn](Object& o, const PersistentCall& c) {
      (static_cast<C&>(static_cast<T&>(o)).*fn)(c.floatArgument);
    });
    return *this;
  }
  template <class C>
  UiOperationBuilder& Op(std::string name, void (C::*fn)(const std::string&)) {
    UiOperations::Add(typeid(T), std::move(name), UiArgumentMode::String, [fn](Object& o, const PersistentCall& c) {
      (static_cast<C&>(static_cast<T&>(o)).*fn)(c.stringArgument);
    });
    return *this;
  }
  /// Any other callable taking (T&, const PersistentCall&).
  UiOperationBuilder& Custom(std::string name, UiArgumentMode mode, std::function<void(T&, const PersistentCall&)> fn) {
    UiOperations::Add(typeid(T), std::move(name), mode,
                      [fn](Object& o, const PersistentCall& c) { fn(static_cast<T&>(o), c); });
    return *this;
  }
  operator detail::Registration() const { return {}; }  // NOLINT: ends the registration chain
};

}  // namespace engine

/// Registers the operations screen events may call on Type. Follow with .Op(...) lines.
#define ENGINE_UI_OPERATIONS(Type)                                                         \
  [[maybe_unused]] static const ::engine::detail::Registration ENGINE_REGISTRATION_NAME = \
      ::engine::UiOperationBuilder<Type>()
