#pragma once
// The liveness handle the signal bus keeps for each subscriber's receiver.

#include <string>
#include <type_traits>

#include "engine/core/object.h"

/// Handle to the object a signal callback is bound to; IsAlive is tested before every call, so a
/// callback whose receiver has been destroyed is skipped.
///
/// An engine Object (game object, component, engine service) is held by a weak Ref and reads dead
/// once destroyed. Any other receiver counts as alive for as long as it is subscribed: unsubscribe
/// it (or Clear the bus) before it goes away. A null receiver is never alive.
class SignalReceiver {
 public:
  SignalReceiver() = default;
  template <class R>
  explicit SignalReceiver(R* receiver) : identity_(static_cast<const void*>(receiver)) {
    if constexpr (std::is_base_of_v<engine::Object, R>) {
      object_ = static_cast<engine::Object*>(receiver);
      isObject_ = receiver != nullptr;
    }
  }

  /// True while the receiver exists (see the class comment).
  bool IsAlive() const { return isObject_ ? object_.get() != nullptr : identity_ != nullptr; }
  /// The engine object's name for log lines ("" for other receivers and destroyed objects).
  std::string Name() const {
    engine::Object* o = object_.get();
    return o != nullptr ? o->name() : std::string();
  }

 private:
  const void* identity_ = nullptr;
  engine::Ref<engine::Object> object_;
  bool isObject_ = false;
};
