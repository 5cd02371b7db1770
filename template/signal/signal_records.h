#pragma once
// The signal records carried on the scene's SignalBus that have no owning class. Records that belong
// to a class are declared inside it (StartMenu::OnStartLevel, FinishLevelHandler::FinishSignal,
// ClickTutorialUi::ClickTutorialSignal). All are plain values, copied into each subscriber.

#include "engine/core/math.h"

/// Seats the projectile in a cannon: fired by the cannon manager when a cannon becomes current.
struct OnStartSetProjectileTransform {
  engine::Vector3 Position;   ///< the cannon's world position
  engine::Vector3 Direction;  ///< the cannon's firing direction (world space)
};

/// The projectile is far enough from the camera (5 units or more) for the camera to follow it.
struct OnTrackProjectile {};

/// The projectile's flight was stopped: the trajectory preview starts over.
struct OnResetTrajectory {};

/// The keys held this frame in the input sample: W, S, D and A.
struct InputSignalData {
  bool IsUp = false;     ///< W held
  bool IsDown = false;   ///< S held
  bool IsRight = false;  ///< D held
  bool IsLeft = false;   ///< A held
};
