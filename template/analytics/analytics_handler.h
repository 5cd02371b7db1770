#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "template/analytics/i_analytics.h"

/// The level scene's analytics facade, on its system root. Forwards level start and finish reports
/// (and custom events) to its provider, an OrvaneProvider created when the component is created.
class AnalyticsHandler : public engine::Component {
 public:
  void Awake() override;

  /// Reports that level `index` (the stored "CurrentScene" value, 1 = the first level) started.
  void LevelStart(int index);
  /// Reports that level `index` was completed.
  void LevelFinish(int index);
  /// Reports a named event; the provider decides what to do with it (the installed one drops it).
  void CustomEvent(std::string id);

  /// Replaces the provider (tests, other back ends); owned by this component.
  void SetProvider(std::unique_ptr<IAnalytics> provider) { _provider = std::move(provider); }

 private:
  std::unique_ptr<IAnalytics> _provider;
};
