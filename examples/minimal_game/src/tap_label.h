#pragma once
// TapLabel: shows the tap count in a text.

#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "src/tap_counter.h"
#include "template/di/injected_mono.h"

/// Listens for TapsChanged on the scene's bus and writes the total into `_text`.
class TapLabel : public InjectedMono {
 public:
  engine::Ref<engine::Text> _text;  ///< the label; marked Get: the Text on this object

  void OnSyncStart() override;

 private:
  void Show(TapsChanged changed);
};
