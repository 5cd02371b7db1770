#include "app/cannon/data_folder_start.h"

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/save_health.h"
#include "engine/platform/sdl_platform.h"

namespace data_folder_start {

Opened::~Opened() {
  if (lock) engine::DataFolderGuard::Install(nullptr);
}

std::optional<Opened> Open(const std::string& folder, bool window) {
  Opened opened;
  // The lock comes first: a copy refused here writes nothing in the folder, not even the probe
  // of the write check. Its folder is made for it (a failure shows in the write check below).
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Taken even on a folder we cannot write: a copy that can write it may hold it.
  std::string lockError;
  opened.lock = std::make_unique<engine::DataFolderLock>(folder, &lockError);
  if (opened.lock->state() == engine::DataFolderLock::State::InUse) {
    const std::string message =
        fmt::format("the data folder {} is in use by another copy of the game; close that copy first", folder);
    fmt::print(stderr, "cannon: {}\n", message);
    if (window) engine::SdlPlatform::ShowErrorBox("cannon", message);
    return std::nullopt;
  }
  engine::DataFolderGuard::Install(opened.lock.get());
  std::string reason;
  opened.writable = engine::CheckFolderWritable(folder, &reason);
  if (!opened.writable) {
    engine::Log::Warningf("DATA: [{}] progress will not be kept: {}", folder, reason);
    // On screen from the start, not only from the first save; a save that succeeds takes it away.
    engine::SaveHealth::Failed(engine::Prefs::FilePath(), reason);
    return opened;
  }
  if (opened.lock->state() != engine::DataFolderLock::State::Held) {
    engine::Log::Warningf("DATA: [{}] cannot lock the data folder ({}); another copy on it could undo this one's "
                          "progress",
                          folder, lockError);
    return opened;
  }
  // Only the lock's holder writes here, so any temporary file now is a dead writer's.
  if (int removed = engine::RemoveStaleTemporaryFiles(folder); removed > 0)
    engine::Log::Infof("DATA: [{}] removed {} temporary file(s) left by an interrupted write", folder, removed);
  return opened;
}

}  // namespace data_folder_start
