#pragma once
// Several preference changes stored by one write of the file.

namespace progress {

/// While alive, write-through of the preferences store is off; the destructor puts back the
/// setting it found and saves once, so every change made in its scope reaches the file in the
/// same atomic replace (a kill leaves all of them or none).
class PrefsBatch {
 public:
  PrefsBatch();
  ~PrefsBatch();
  PrefsBatch(const PrefsBatch&) = delete;
  PrefsBatch& operator=(const PrefsBatch&) = delete;
  /// Saves now (the destructor saves again only if something changed after). False when the save failed.
  bool Commit();

 private:
  bool wasOn_;
};

}  // namespace progress
