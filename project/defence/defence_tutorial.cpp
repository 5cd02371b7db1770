/*
 * Walks the player through two hints, moving Step forward on input and never back. Each change of
 * Step is followed by Show, which brings the view and caption in line with it.
 */
#include "project/defence/defence_tutorial.h"

#include <cmath>

#include "engine/core/input.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace {
constexpr float kDriveSeconds = 0.5f;
}

void DefenceTutorial::Show() {
  if (_view) _view->SetActive(Step < 2);
  if (_caption) _caption->SetText(Step == 0 ? FireText : DriveText);
}

void DefenceTutorial::Start() { Show(); }

void DefenceTutorial::Update() {
  if (Step >= 2) return;
  // Driving during this step isn't counted, as the other branch runs only from the next frame on.
  if (Step == 0 && engine::Input::GetButtonUp("Fire1")) {
    Step = 1;
    Show();
  } else if (Step == 1) {
    // Either direction counts, and separate short presses add up. Scaled time adds nothing while
    // the field is stopped.
    if (std::fabs(engine::Input::GetAxisRaw("Vertical")) > 0.1f || std::fabs(engine::Input::GetAxisRaw("Horizontal")) > 0.1f)
      DrivenSeconds += engine::Time::deltaTime();
    if (DrivenSeconds >= kDriveSeconds) {
      Step = 2;
      Show();
      return;
    }
  }
  if (_hand) {
    // A press: the hand shrinks a little and comes back, twice a second.
    const float s = 1.0f - 0.12f * (0.5f + 0.5f * std::sin(engine::Time::unscaledTime() * 12.566f));
    // The sine is mapped to 0 to 1, so the scale swings between 1 and 0.88.
    _hand->transform()->SetLocalScale(engine::Vector3(s, s, 1.0f));
  }
}

ENGINE_REGISTER(DefenceTutorial, engine::Component)
    .Field("_view",     &DefenceTutorial::_view)      // hand and caption
    .Field("_hand",     &DefenceTutorial::_hand)      // pulses
    .Field("_caption",  &DefenceTutorial::_caption)   // what to do
    .Field("FireText",  &DefenceTutorial::FireText)   // step 0
    .Field("DriveText", &DefenceTutorial::DriveText)  // step 1
    .Field("Step",      &DefenceTutorial::Step);      // run-time
