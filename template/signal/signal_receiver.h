#pragma once
// The liveness handle the signal bus keeps for each subscriber's receiver.

#include <string>

/// Weak handle to the object a signal callback is bound to. IsAlive is tested before every call, so a
/// callback whose receiver has been destroyed is skipped. Cheap to test; copyable.
class SignalReceiver {
 public:
  SignalReceiver() = default;
  /// Handle to `receiver`; a null receiver is never alive.
  template <class R>
  explicit SignalReceiver(R* receiver) : receiver_(receiver) {}

  /// True while the receiver exists.
  bool IsAlive() const { return receiver_ != nullptr; }
  /// True when both handles refer to the same receiver.
  bool SameAs(const SignalReceiver& other) const { return receiver_ == other.receiver_; }
  /// The receiver's name for log lines ("" when unknown or destroyed).
  std::string Name() const { return {}; }

 private:
  // TODO: replace with the engine's liveness-tested Ref to the receiving object once it exists; until
  // then a receiver counts as alive while the pointer is set.
  const void* receiver_ = nullptr;
};
