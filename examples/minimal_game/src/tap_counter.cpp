#include "src/tap_counter.h"

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/reflection.h"
#include "engine/ui/ui_event.h"

namespace {
constexpr const char* kTapsKey = "Taps";  // the saved value
}  // namespace

void TapCounter::OnSyncAfterStart() {
  // Every listener subscribed in its OnSyncStart, so the first signal reaches them all.
  taps_ = engine::Prefs::GetInt(kTapsKey, 0);
  engine::Log::Infof("GAME: {} taps so far", taps_);
  if (_signalBus) _signalBus->Fire(TapsChanged{taps_});
}

void TapCounter::OnTap() {
  ++taps_;
  engine::Prefs::SetInt(kTapsKey, taps_);  // written through to the file at once
  engine::Log::Infof("GAME: tap {}", taps_);
  if (_tapSound) _tapSound->PlayOneShot();
  if (_signalBus) _signalBus->Fire(TapsChanged{taps_});
}

// The field table: what a scene file may set, and what the container injects.
ENGINE_REGISTER(TapCounter, InjectedMono)
    .Field("_tapSound", &TapCounter::_tapSound);  // the tap sound; empty: silent
// The operations a button's onClick may call by name.
ENGINE_UI_OPERATIONS(TapCounter)
    .Op("OnTap", &TapCounter::OnTap);
