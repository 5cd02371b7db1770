#pragma once
// The value record a level progress bar is drawn from.

/// What the progress view shows: the panel's visibility, the filled fraction and the two numbers.
struct UiProgressData {
  bool IsActiveView = false;  ///< whether the progress panel is shown
  float ProgressProc = 0;     ///< filled fraction of the bar: 0 empty, 1 full length (not clamped)
  int CurrentLevel = 0;       ///< number at the start of the bar
  int NextLevel = 0;          ///< number at its end
};
