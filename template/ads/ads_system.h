#pragma once

#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "template/ads/i_ads_provider.h"

/// The ads facade. The first AdsSystem created in the app's run installs the provider (Init) and
/// every AdsSystem of every later scene shares it for the rest of the run.
class AdsSystem : public engine::Component {
 public:
  /// Installs the provider when none is installed yet.
  void Awake() override;
  /// Installs a FakeAdsProvider and initialises it; override to install another provider.
  virtual void Init();

  /// Asks the provider; false when none is installed.
  bool IsAvailable();
  /// Stops the previous show routine of this component and starts a new one; onFinish receives the
  /// outcome (with the fake provider before ShowAds returns; false when there is no ad, and also
  /// when this component cannot run routines because it is inactive or disabled).
  void ShowAds(std::function<void(bool success)> onFinish);
  /// The routine behind ShowAds; it finishes in its first step.
  engine::Routine ShowAdsRoutine(std::function<void(bool success)> onFinish);

  /// The installed provider (shared by every AdsSystem), or nullptr.
  static IAdsProvider* provider() { return _adsProvider.get(); }
  /// Forgets the installed provider, so that the next AdsSystem installs one again (tests).
  static void ResetProvider() { _adsProvider.reset(); }

 protected:
  static std::shared_ptr<IAdsProvider> _adsProvider;

 private:
  engine::RoutineHandle _current;
};
