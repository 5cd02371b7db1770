#pragma once
// The tutorial hand's screen component. Only its signal record is declared here so far.

/// Shows or hides the tutorial hand.
class ClickTutorialUi {
 public:
  /// Fired by the start menu with IsActive true when the level starts.
  struct ClickTutorialSignal {
    bool IsActive = false;
  };
};
