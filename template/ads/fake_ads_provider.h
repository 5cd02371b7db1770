#pragma once

#include "template/ads/i_ads_provider.h"

/// Always has an ad and always succeeds at once: ShowAds calls onFinish(true) before it returns.
class FakeAdsProvider : public IAdsProvider {
 public:
  void Init() override {}
  bool IsAvailable() override { return true; }
  void ShowAds(std::function<void(bool success)> onFinish) override {
    if (onFinish) onFinish(true);
  }
};
