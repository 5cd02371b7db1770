/*
 * Fills the level label a single time, at sync start, from the finished-scene count, formatted
 * with or without the word LEVEL. An empty label or progression reference leaves the label
 * untouched.
 */
#include "template/ui/level_text.h"

#include <fmt/format.h>

#include "engine/core/reflection.h"
#include "engine/ui/text.h"
#include "template/levels/scene_progression.h"

void LevelText::OnSyncStart() {
  if (!_text || !_sceneProgression) return;
  const int level = _sceneProgression->TotalFinishedScenes();
  _text->SetText(_usePrefix ? fmt::format("LEVEL {}", level) : fmt::format("{}", level));
}

ENGINE_REGISTER(LevelText, InjectedMono)
    .Field("_usePrefix", &LevelText::_usePrefix)       // "LEVEL n" (true, default) or "n"
    .Field("_text", &LevelText::_text, engine::Get);  // label on this object
