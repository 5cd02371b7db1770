#pragma once
// The data folder (preferences, saves, analytics) as the executables open it at start: one running
// copy per folder, a check that it can be written, and the clean-up of files a killed writer left.
//
// The stores themselves (Prefs, the save store) load their file once and rewrite it whole from
// memory, so two copies on one folder would undo each other's progress. The executables that write
// the folder take DataFolderLock first; the stores know nothing of it.

#include <string>

namespace engine {

/// An advisory lock (flock) on `FOLDER/cannon.lock`, held while the object lives. The kernel
/// releases it when the process ends in any way, so a killed copy never leaves the folder locked.
class DataFolderLock {
 public:
  enum class State {
    Held,      // this process holds the lock
    InUse,     // another process holds it
    Unlocked,  // the lock file cannot be made (e.g. a read-only or missing folder); nothing held
  };
  /// Tries once without waiting; `error` (Unlocked) says why no lock could be taken.
  DataFolderLock(const std::string& folder, std::string* error = nullptr);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  State state() const { return state_; }
  static constexpr const char* kFileName = "cannon.lock";

 private:
  int fd_ = -1;
  State state_ = State::Unlocked;
};

/// Makes `folder` (and its parents) if missing and checks that a file can be written, flushed and
/// removed there. False with `reason` ("cannot create the folder: Permission denied", "cannot write
/// a file there: No space left on device") otherwise.
bool CheckFolderWritable(const std::string& folder, std::string* reason);

/// Removes the temporary files a writer killed mid-write left in `folder` (`NAME.tmpPID-N`, from
/// WriteFileAtomically). Call only while holding the folder's lock. Returns how many were removed.
int RemoveStaleTemporaryFiles(const std::string& folder);

}  // namespace engine
