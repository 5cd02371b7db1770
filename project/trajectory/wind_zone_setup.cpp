#include "project/trajectory/wind_zone_setup.h"

#include <algorithm>

#include "engine/content/component_checks.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "project/handler/data_handler.h"
#include "project/trajectory/wind_area.h"

void WindZoneSetup::OnSyncAfterStart() {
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

// The setup needs both references, and its zone must carry the WindArea it reads; otherwise it logs
// an error at run time and the zone shows no wind.
ENGINE_COMPONENT_CHECK(WindZoneSetup, [](const engine::content::ComponentFields& f) {
  std::vector<engine::content::ComponentIssue> issues;
  if (!f.IsSet("_dataHandler"))
    issues.push_back({"_dataHandler", "no effects holder (_dataHandler): the wind effect cannot be placed"});
  if (!f.IsSet("_transform")) {
    issues.push_back({"_transform", "no wind zone (_transform): the wind effect cannot be placed"});
  } else if (auto types = f.ReferencedComponents("_transform")) {
    if (std::find(types->begin(), types->end(), "WindArea") == types->end())
      issues.push_back({"_transform", "the object _transform names has no WindArea; point it at the wind zone"});
  }
  return issues;
});
