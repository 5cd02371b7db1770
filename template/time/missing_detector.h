#pragma once
// MissingDetector: notices absences. Every frame it compares the local clock with the last frame's
// time kept in the save store and, when more than one second passed, tells its handlers how long.
// That covers time while the app was closed or paused and long stalls alike.

#include <cstdint>
#include <functional>
#include <vector>

#include "template/time/date_time.h"
#include "template/time/time_service.h"

class SavableAPI;

/// Told of an absence.
class IMissingHandler {
 public:
  virtual ~IMissingHandler() = default;
  /// `secondMissing`: seconds since the previous frame (more than 1.0).
  virtual void OnMissing(double secondMissing) = 0;
};

/// Keeps the last frame's ticks in the store's signed 64-bit table under its save id. Handlers run
/// in registration order; the store and handlers must outlive the detector. Main thread only.
class MissingDetector : public IUpdater {
 public:
  /// Reads the local clock (tests pass their own).
  using Clock = std::function<DateTime()>;

  /// Registers itself with `timeService`; the store and the time service must outlive it.
  MissingDetector(SavableAPI& savableApi, TimeService& timeService, std::uint16_t saveId,
                  Clock clock = &DateTime::Now);
  /// Unregisters from the time service, which would otherwise call a dead detector next frame.
  ~MissingDetector() override;
  MissingDetector(const MissingDetector&) = delete;
  MissingDetector& operator=(const MissingDetector&) = delete;

  void Register(IMissingHandler* handler);
  /// Removes the first occurrence of `handler`, if any.
  void UnRegister(IMissingHandler* handler);
  /// The per-frame check; `deltaTime` is ignored.
  void OnUpdate(float& deltaTime) override;
  /// Calls every handler's OnMissing(secondsMissing), in order.
  void FireMissingEvent(double secondsMissing);

 private:
  SavableAPI& _savableApi;
  TimeService& _timeService;
  std::uint16_t _id;
  std::vector<IMissingHandler*> _list;
  Clock _clock;
};
