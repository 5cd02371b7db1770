#pragma once

#include "template/di/injected_mono.h"
#include "template/signal/signal_records.h"

/// The signal sample's player: moves its own object by the InputSignalData records on the bus,
/// one unit per second of frame time up, down, left and right, in that order.
class PlayerSignalController : public InjectedMono {
 public:
  /// Subscribes OnInputData.
  void OnSyncStart() override;
  /// Steps the object by the record's keys.
  void OnInputData(InputSignalData obj);
};
