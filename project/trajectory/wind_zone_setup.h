#pragma once
// Places a wind zone's particle effect at its upwind side, once per scene.

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "template/di/injected_mono.h"

class DataHandler;

/// Its own object's local scale is taken as the zone's extent. A setup with a missing reference,
/// or whose zone has no WindArea, logs one error and places nothing; other components go on.
class WindZoneSetup : public InjectedMono {
 public:
  engine::Ref<DataHandler> _dataHandler;      ///< the effects holder that places the effect
  engine::Ref<engine::Transform> _transform;  ///< the zone object (position, WindArea)

  void OnSyncAfterStart() override;
};
