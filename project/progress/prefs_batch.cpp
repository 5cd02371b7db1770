/*
 * Groups preference changes into one save; a nested batch finds write-through already off and
 * leaves saving to the outermost.
 */
#include "project/progress/prefs_batch.h"

#include "engine/core/prefs.h"

namespace progress {

PrefsBatch::PrefsBatch() : wasOn_(engine::Prefs::WriteThrough()) { engine::Prefs::SetWriteThrough(false); }

PrefsBatch::~PrefsBatch() {
  engine::Prefs::SetWriteThrough(wasOn_);
  if (wasOn_) engine::Prefs::Save();
}

bool PrefsBatch::Commit() { return engine::Prefs::Save(); }

}  // namespace progress
