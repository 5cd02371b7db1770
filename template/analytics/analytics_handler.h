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

  void LevelStart(int index);
  void LevelFinish(int index);
  void CustomEvent(std::string id);

  /// Replaces the provider (tests, other back ends); owned by this component.
  void SetProvider(std::unique_ptr<IAnalytics> provider) { _provider = std::move(provider); }

 private:
  std::unique_ptr<IAnalytics> _provider;
};
