#pragma once
// The scene's coin counter; the total lives in the preferences store under "Coins".

#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "template/di/injected_mono.h"

class CoinsUI;

/// On or under the system root. Reads the stored total once, when created.
class CoinsSystem : public InjectedMono {
 public:
  engine::Ref<CoinsUI> _coinsUI;        ///< found in the loaded scenes at creation
  std::int32_t _coinsCount = 0;         ///< current total
  std::string _coinsString = "Coins";   ///< preferences key of the total

  std::int32_t CoinsCount() const { return _coinsCount; }
  void SetCoinsCount(std::int32_t value) { _coinsCount = value; }

  void OnAwake() override;
  void OnEnable() override;
  /// Adds value to the total, stores it under "Coins" and refreshes the label.
  void Add(std::int32_t value);

  /// Coins taken in this scene (calls of Add; each coin adds once).
  std::int32_t TakenInScene() const { return _takenInScene; }

  /// Waits 0.01 s, then refreshes the label once.
  engine::Routine UpdateValue();

 private:
  bool _labelRefreshStarted = false;
  std::int32_t _takenInScene = 0;
};
