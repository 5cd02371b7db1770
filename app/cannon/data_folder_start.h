#pragma once
// The game's start-up step for its data folder: refuse to run beside another copy on the same
// folder, warn when progress cannot be kept, clear files a killed writer left.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/data_folder.h"

namespace data_folder_start {

struct Opened {
  std::unique_ptr<engine::DataFolderLock> lock;  // held for the whole run; guards every write of the folder
  bool writable = false;                         // false: a warning said progress will not be kept

  Opened() = default;
  Opened(Opened&&) = default;
  Opened& operator=(Opened&&) = default;
  ~Opened();
};

/// Opens `folder` for the run and installs its lock as the guard of the folder's writes
/// (engine::DataFolderGuard) until the result is destroyed. Nullopt after telling the player (one line on standard error, and a
/// message box when `window`) that another copy uses the folder; the caller then exits non-zero.
std::optional<Opened> Open(const std::string& folder, bool window);

}  // namespace data_folder_start
