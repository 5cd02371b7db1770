/*
 * Runs the hand tutorial as two chained routines. The signal shows the view and starts
 * AnimateScale, which shrinks the hand and then starts AnimateHand, which moves the whole view up
 * and down. Update looks for a press every frame and ends whichever routine is running.
 */
#include "template/ui/click_tutorial_ui.h"

#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

namespace {

constexpr int kShrinkSteps = 20;
constexpr float kShrinkPerStep = 0.01f;
constexpr float kStepWait = 0.01f;       // seconds; one frame at 60 fps
constexpr float kGlideDelay = 0.5f;      // seconds before the glide starts
constexpr float kGlideHalfRange = 200;   // anchored-position units above and below the start
// Twice this distance must stay above kGlideStep, or a step could jump over the turning zone and
// the view would glide on past it.
constexpr float kTurnDistance = 10;
constexpr float kGlideStep = 6;

}  // namespace

void ClickTutorialUi::OnSyncStart() {
  if (_signalBus) _signalBus->Sub<&ClickTutorialUi::OnTutorialSignal>(this);
}

void ClickTutorialUi::OnTutorialSignal(ClickTutorialSignal) {
  if (_view) _view->gameObject()->SetActive(true);
  if (_circle) _circle->SetActive(true);
  StartRoutine(AnimateScale());
}

void ClickTutorialUi::Update() {
  if (!engine::Input::GetMouseButtonDown(0)) return;
  // Stopping the routines also covers a press during the shrink: AnimateScale never reaches the
  // line that starts AnimateHand.
  StopAllRoutines();
  DisableTutorial();
}

engine::Routine ClickTutorialUi::AnimateScale() {
  for (int step = 0; step < kShrinkSteps; ++step) {
    // Tested on each step, since the hand may be destroyed during a wait.
    if (_hand) {
      engine::Transform* t = _hand->transform();
      // Twenty steps take 0.2 off each axis, so a scale of 1 ends at about 0.8.
      t->SetLocalScale(t->localScale() - engine::Vector3(kShrinkPerStep, kShrinkPerStep, kShrinkPerStep));
    }
    co_await engine::WaitForSeconds(kStepWait);
  }
  StartRoutine(AnimateHand());
}

engine::Routine ClickTutorialUi::AnimateHand() {
  co_await engine::WaitForSeconds(kGlideDelay);
  if (_circle) _circle->SetActive(false);
  if (!_view) co_return;
  // Both turning points are fixed from this one reading; taken from the moving position, they
  // would travel with the view.
  const engine::Vector2 start = _view->anchoredPosition;
  const engine::Vector2 upper = start + engine::Vector2(0, kGlideHalfRange);
  const engine::Vector2 lower = start - engine::Vector2(0, kGlideHalfRange);
  float direction = 1;
  while (_view) {
    const engine::Vector2 at = _view->anchoredPosition;
    // From a start at 0 the view reaches 192 after 32 steps; that is 8 from the upper point, so it
    // turns and goes to 186. Between the two zones the direction is kept.
    if (engine::Vector2::Distance(at, upper) < kTurnDistance) {
      direction = -1;
    } else if (engine::Vector2::Distance(at, lower) < kTurnDistance) {
      direction = 1;
    }
    _view->anchoredPosition = at + engine::Vector2(0, kGlideStep * direction);
    co_await engine::WaitForSeconds(kStepWait);
  }
}

void ClickTutorialUi::DisableTutorial() {
  if (_view) _view->gameObject()->SetActive(false);
  if (_circle) _circle->SetActive(false);
}

ENGINE_REGISTER(ClickTutorialUi, InjectedMono)
    .Field("_view", &ClickTutorialUi::_view)      // tutorial view; moves, starts hidden
    .Field("_circle", &ClickTutorialUi::_circle)  // press circle
    .Field("_hand", &ClickTutorialUi::_hand);     // hand image; shrinks
