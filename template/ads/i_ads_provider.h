#pragma once

#include <functional>

/// An advertising back end behind AdsSystem. Main thread only.
class IAdsProvider {
 public:
  virtual ~IAdsProvider() = default;
  virtual void Init() = 0;
  /// True when an ad can be shown now.
  virtual bool IsAvailable() = 0;
  /// Shows an ad and reports success (true) or failure (false) to onFinish, at once or later.
  virtual void ShowAds(std::function<void(bool success)> onFinish) = 0;
};
