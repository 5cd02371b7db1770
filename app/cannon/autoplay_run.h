#pragma once
// cannon --autoplay [--levels all|N|A-B]: the autoplay player set up for a run of the game.

#include <memory>
#include <string>

#include "project/autoplay/autoplay_player.h"

namespace autoplay_run {

/// Reads "all", "N" or "A-B" (build indices of levels, 1 to levelCount) into first and last; on a
/// bad range returns false with the reason in `error`.
bool ParseLevels(const std::string& text, int levelCount, int& first, int& last, std::string& error);

/// A fresh, empty data folder for a run that must not see stored progress; removed by the
/// destructor.
class FreshDataFolder {
 public:
  FreshDataFolder();
  ~FreshDataFolder();
  FreshDataFolder(const FreshDataFolder&) = delete;
  FreshDataFolder& operator=(const FreshDataFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

/// The player for levels first..last (last -1: to the end of the build list); with a range the
/// stored progress is set to its first level, so the game opens it and NEXT moves on from it.
std::unique_ptr<autoplay::Player> MakePlayer(int first, int last, bool rangeGiven);

/// True when the scene file at `path` (under `root`) is a defence field: one of its objects carries
/// a DefenceGoal. `--autoplay --scene` plays such a scene with the defence bot. A file that cannot
/// be read or parsed is not a field (the scene load then reports it).
bool IsDefenceField(const std::string& root, const std::string& path);

}  // namespace autoplay_run
