/*
 * Hands a wind zone's position and direction, read from the object behind _transform, to the
 * effects holder together with this object's own local scale, so the two objects must be kept
 * matched.
 */
#include "project/trajectory/wind_zone_setup.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "project/handler/data_handler.h"
#include "project/trajectory/wind_area.h"

void WindZoneSetup::OnSyncAfterStart() {
  // An empty _transform and a zone without a WindArea both give null here, so one test covers
  // them.
  WindArea* area = _transform ? _transform->GetComponent<WindArea>() : nullptr;
  if (!_dataHandler || area == nullptr) {
    engine::Log::Errorf("WIND: WindZoneSetup on \"{}\" needs _dataHandler and a _transform with a WindArea; "
                        "no wind effect placed",
                        name());
    return;
  }
  _dataHandler->CreateNewWind(_transform->position(), area->Direction(), transform()->localScale());
}

ENGINE_REGISTER(WindZoneSetup, InjectedMono)
    .Field("_dataHandler", &WindZoneSetup::_dataHandler)  // effects holder
    .Field("_transform", &WindZoneSetup::_transform);     // zone object with a WindArea
