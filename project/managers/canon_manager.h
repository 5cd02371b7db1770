#pragma once
// The player's side of a level: aiming by drag, firing on release, the flight time limit, the
// hand-over to the next cannon and the suction animation.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "project/controllers/canon_controller.h"
#include "template/di/injected_mono.h"

namespace engine {
class Camera;
}
class CameraController;
class DataHandler;
class InputSystem;
class LevelOutcome;
class ProjectileController;

/// One per scene, on the system root. The first touch of a level only dismisses the start panel;
/// from the second touch on a held pointer aims the current cannon and a release fires it. A touch
/// that begins over a screen control (UiHelper::IsOnUi), or while the settings panel is open, is
/// left to the UI: no aim, no shot.
///
/// A catch that arrives after the flight limit ran out (within the 1 s before the loss is
/// announced) wins: SetNewController stops the pending announcement and, because it was the limit
/// that froze aiming, unfreezes it again, so the player can go on from the catching cannon. A catch
/// after the loss has been announced leaves aiming frozen, and so does a freeze from a terminal
/// contact (finish, lava, border: StopTimeRoutine).
class CanonManager : public InjectedMono {
 public:
  engine::Ref<DataHandler> _dataHandler;                   ///< injected (In)
  engine::Ref<InputSystem> _inputSystem;                   ///< injected (In)
  RotateStatus _rotateStatus = RotateStatus::CanRotate;    ///< CantRotate freezes input handling
  engine::Ref<CanonController> _currectCanonController;    ///< first cannon, then the current one
  engine::Ref<engine::Camera> _camera;                     ///< main camera, taken on the first frame
  engine::Vector3 _lastMousePos;                           ///< latest pointer point (debug aid)
  engine::Vector3 _currentMousePos;                        ///< pointer point of the latest aiming frame
  engine::Vector3 _currentCenter;                          ///< where the current touch began
  engine::Ref<ProjectileController> _projectileController;  ///< found in OnSyncAfterStart
  engine::Ref<CameraController> _cameraController;         ///< found on the first frame
  std::int32_t _mouseClicks = 0;                           ///< touch-downs seen while input was handled
  engine::Vector3 currentDirection;                        ///< current aim direction
  engine::Ref<LevelOutcome> _levelOutcome;                 ///< injected (In): the flight limit records a miss

  void Start() override;
  void OnSyncAfterStart() override;
  void Update() override;

  /// A catch: `controller` becomes current, the time limit stops, the projectile is seated and the
  /// camera glides there.
  void SetNewController(CanonController* controller);
  /// Suction effect, then shrink (0.1 s), move into the cannon (0.5 s), grow back (0.1 s).
  void AnimateSucking(CanonController* controller);
  /// Freezes aiming for the rest of the scene and stops the time limit.
  void StopTimeRoutine();
  /// Seats the projectile in the current cannon through OnStartSetProjectileTransform.
  void SetProjectileNewPosAndRot();
  /// Pointer ray against layer 8; (0, 0, 0) when nothing is hit.
  engine::Vector3 DetectPoint() const;
  /// (x, y, current cannon's z).
  engine::Vector3 NormalizeMousePos(engine::Vector3 rawPosition) const;
  /// Unit vector of from - to; zero when shorter than 0.00001.
  static engine::Vector3 CalculateNormalizedDirection(engine::Vector3 from, engine::Vector3 to);
  /// The flight time limit: each check adds kFlightLimitTick to a count and waits at least that
  /// long (a frame); the check that brings the count to kFlightLimitCount logs "Lose", after
  /// FlightLimitWaits() (300) waits.
  engine::Routine CheckCanonTime();
  static constexpr float kFlightLimitTick = 0.01f;
  static constexpr float kFlightLimitCount = 3.0f;
  /// The waits of the flight time limit before its last check: the flight lasts at least as many
  /// frames.
  static constexpr int FlightLimitWaits() {
    float t = 0.0f;
    int waits = 0;
    while ((t += kFlightLimitTick) < kFlightLimitCount) ++waits;
    return waits;
  }

  /// Seconds from the flight limit running out to the loss announcement.
  static constexpr float kLossAnnouncementDelay = 1.0f;

  /// True once the flight limit ran out in this scene and no catch came after it.
  bool timeLimitExpired() const { return _timeLimitExpired; }
  /// True once the loss of the flight limit has been announced.
  bool lossAnnounced() const { return _lossAnnounced; }
  /// True while the pointer is held in a press that began over a screen control.
  bool pressOnUi() const { return _pressOnUi; }

 private:
  bool PressBelongsToUi() const;
  bool _pressOnUi = false;
  bool _timeLimitExpired = false;
  bool _lossAnnounced = false;
};
