#pragma once
// The data folder (preferences, saves, analytics) as the executables open it at start: one running
// copy per folder, a check that it can be written, and the clean-up of files a killed writer left.
//
// The stores themselves (Prefs, the save store) load their file once and rewrite it whole from
// memory, so two copies on one folder would undo each other's progress. The executables that write
// the folder take DataFolderLock first and install it as the folder's guard (DataFolderGuard); the
// writers ask the guard before each write and know nothing of the lock itself.

#include <mutex>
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

  /// Whether a held lock still guards the folder: the locked file must still be the folder's
  /// lock file (same device and inode, not unlinked). Deleting `cannon.lock`, or the whole folder,
  /// while a copy runs would let a second copy lock a new file beside it. When the file is gone or
  /// replaced, the lock is taken again on the folder's current lock file (the folder made again
  /// if it is missing): Held when that succeeds (`note` says so), InUse when another process holds
  /// it now, Unlocked when no lock file can be made (`note` says why). A lock that was not Held
  /// keeps its state. Not thread-safe; DataFolderGuard serialises its calls.
  State Recheck(std::string* note);

 private:
  std::string folder_;
  int fd_ = -1;
  State state_ = State::Unlocked;
};

/// The one question every writer of the data folder (the preferences, analytics) asks before a
/// write: may this process write the folder now? Without an installed lock every write may go
/// (tests, tools, the browser build, which has no second copy). With one, each question rechecks
/// the lock (DataFolderLock::Recheck): a lock file removed while nobody else took the folder is
/// taken back and writing goes on; once another copy holds the folder, this process stops writing
/// it for the rest of the run, so the two copies cannot undo each other's progress. Thread-safe.
class DataFolderGuard {
 public:
  /// Guards writes with `lock` from now on (nullptr: no guard). The lock must outlive the guard's
  /// use; install nullptr before destroying it.
  static void Install(DataFolderLock* lock);
  /// True when a write may go. False with `why` (a sentence for the log and the player) once the
  /// folder was lost to another copy; logs the loss and a taken-back lock once each.
  static bool MayWrite(std::string* why);
};

/// Makes `folder` (and its parents) if missing and checks that a file can be written, flushed and
/// removed there. False with `reason` ("cannot create the folder: Permission denied", "cannot write
/// a file there: No space left on device") otherwise.
bool CheckFolderWritable(const std::string& folder, std::string* reason);

/// Removes the temporary files a writer killed mid-write left in `folder` (`NAME.tmpPID-N`, from
/// WriteFileAtomically). Call only while holding the folder's lock. Returns how many were removed.
int RemoveStaleTemporaryFiles(const std::string& folder);

}  // namespace engine
