#pragma once
// The first defence field's hint: the levels' tutorial hand, pressing, with a caption that teaches
// firing and then driving, each step until the player has done it.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

/// Plain component. Step 0 shows FireText until "Fire1" is released (the first shot); step 1 shows
/// DriveText until the player has driven or turned (axis "Vertical" or "Horizontal") for half a
/// second in all; then the view hides for good. The hand pulses in unscaled time, so it keeps
/// moving over a stopped field.
class DefenceTutorial : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _view;      ///< the hint (hand and caption), shown from the start
  engine::Ref<engine::RectTransform> _hand;   ///< pulses while a step waits
  engine::Ref<engine::Text> _caption;         ///< says what to do
  std::string FireText = "Point at an enemy, release to fire";
  std::string DriveText = "W/S drive   A/D turn";
  int Step = 0;             ///< run-time: 0 fire, 1 drive, 2 done
  float DrivenSeconds = 0;  ///< run-time: seconds of driving input in step 1

  void Start() override;
  void Update() override;

 private:
  void Show();
};
