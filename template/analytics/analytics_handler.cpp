/*
 * Forwards each call to the current provider and drops it when there is none. Awake installs its
 * own provider, so one set earlier through SetProvider is replaced.
 */
#include "template/analytics/analytics_handler.h"

#include "engine/core/reflection.h"
#include "template/analytics/orvane_provider.h"

void AnalyticsHandler::Awake() { _provider = std::make_unique<OrvaneProvider>(); }

void AnalyticsHandler::LevelStart(int index) {
  if (_provider) _provider->LevelStart(index);
}

void AnalyticsHandler::LevelFinish(int index) {
  if (_provider) _provider->LevelFinish(index);
}

void AnalyticsHandler::CustomEvent(std::string id) {
  if (_provider) _provider->CustomEvent(std::move(id));
}

ENGINE_REGISTER(AnalyticsHandler, engine::Component);
