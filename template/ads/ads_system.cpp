#include "template/ads/ads_system.h"

#include "engine/core/reflection.h"
#include "template/ads/fake_ads_provider.h"

std::shared_ptr<IAdsProvider> AdsSystem::_adsProvider;

void AdsSystem::Awake() {
  if (!_adsProvider) Init();
}

void AdsSystem::Init() {
  _adsProvider = std::make_shared<FakeAdsProvider>();
  _adsProvider->Init();
}

bool AdsSystem::IsAvailable() { return _adsProvider && _adsProvider->IsAvailable(); }

void AdsSystem::ShowAds(std::function<void(bool success)> onFinish) {
  if (_current) StopRoutine(_current);
  if (!isActiveAndEnabled()) {
    // A refused routine would never answer, and the caller would wait for the ad forever.
    _current = {};
    if (onFinish) onFinish(false);
    return;
  }
  _current = StartRoutine(ShowAdsRoutine(std::move(onFinish)));
}

engine::Routine AdsSystem::ShowAdsRoutine(std::function<void(bool success)> onFinish) {
  if (IsAvailable()) {
    // Holds the provider so that a late answer finds it even if it was replaced meanwhile.
    std::shared_ptr<IAdsProvider> provider = _adsProvider;
    provider->ShowAds([onFinish](bool success) {
      if (onFinish) onFinish(success);
    });
  } else if (onFinish) {
    onFinish(false);
  }
  co_return;
}

ENGINE_REGISTER(AdsSystem, engine::Component);
