/*
 * Keeps two running copies of the game from writing to the same data folder, and prepares that
 * folder for saving. A lock object holds an flock on a file in the folder for as long as its
 * descriptor stays open. The guard rechecks that lock whenever a caller asks to write, and once
 * the lock is lost it refuses until a lock is installed again. Two separate helpers test that a
 * folder takes real data and clear out temporary files left by interrupted writes.
 */
#include "engine/core/data_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

DataFolderLock::DataFolderLock(const std::string& folder, std::string* error) : folder_(folder) {
  const std::string path = (fs::path(folder) / kFileName).string();
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  // A folder that is read-only for us may still hold the lock file of a copy that can write it.
  if (fd_ < 0) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    if (error) *error = fmt::format("cannot open {}: {}", path, std::strerror(errno));
    return;
  }
  // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of waiting; that
  // case sets InUse and leaves `error` untouched.
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    state_ = State::Held;
    return;
  }
  // Saved first because close may overwrite errno.
  const int number = errno;
  ::close(fd_);
  fd_ = -1;
  if (number == EWOULDBLOCK) {
    state_ = State::InUse;
  } else if (error) {
    *error = fmt::format("cannot lock {}: {}", path, std::strerror(number));
  }
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

DataFolderLock::State DataFolderLock::Recheck(std::string* note) {
  if (state_ != State::Held) return state_;
  const std::string path = (fs::path(folder_) / kFileName).string();
  struct stat held {}, named {};
  const bool heldOk = ::fstat(fd_, &held) == 0;
  const bool namedOk = ::stat(path.c_str(), &named) == 0;
  // flock follows the open file, not its name, so a deleted or replaced lock file would still look
  // locked here. A link count of 0 means deleted; a different device or inode means the path now
  // names another file.
  if (heldOk && held.st_nlink > 0 && namedOk && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
    return state_;  // still the folder's lock file
  // The file we lock is no longer the folder's: whoever locks the folder's file now owns it.
  ::close(fd_);
  fd_ = -1;
  std::error_code ec;
  // The whole folder may be gone, not just the file. A failure here shows up when the constructor
  // below cannot open the file.
  fs::create_directories(folder_, ec);
  std::string error;
  DataFolderLock again(folder_, &error);
  state_ = again.state_;
  if (state_ == State::Held) {
    fd_ = again.fd_;
    // Ownership of the descriptor moves to this object; otherwise the destructor of `again` would
    // close it and release the new lock.
    again.fd_ = -1;
    if (note) *note = fmt::format("{} was removed while the game ran; locked the folder again", path);
  } else if (note) {
    *note = state_ == State::InUse ? fmt::format("{} was removed while the game ran and another copy holds it now", path)
                                   : fmt::format("{} was removed while the game ran and cannot be made again ({})", path, error);
  }
  return state_;
}

namespace {

struct Guard {
  std::mutex mutex;
  DataFolderLock* lock = nullptr;
  std::string lost;  // not empty: the folder was lost for the rest of the run
};

Guard& TheGuard() {
  static Guard guard;
  return guard;
}

}  // namespace

void DataFolderGuard::Install(DataFolderLock* lock) {
  Guard& g = TheGuard();
  std::lock_guard hold(g.mutex);
  g.lock = lock;
  g.lost.clear();
}

bool DataFolderGuard::MayWrite(std::string* why) {
  Guard& g = TheGuard();
  // Held through the recheck as well, because Recheck closes and replaces the lock's descriptor.
  std::lock_guard hold(g.mutex);
  if (!g.lost.empty()) {
    if (why) *why = g.lost;
    return false;
  }
  // With no lock installed, or one that was not held to begin with, writing is allowed; only
  // losing a held lock refuses it.
  if (g.lock == nullptr || g.lock->state() != DataFolderLock::State::Held) return true;
  std::string note;
  const DataFolderLock::State state = g.lock->Recheck(&note);
  if (state == DataFolderLock::State::Held) {
    if (!note.empty()) Log::Warningf("DATA: {}", note);
    return true;
  }
  // Remembered because the lock's state is no longer Held, so the next call would otherwise pass
  // the test above and allow the write.
  g.lost = state == DataFolderLock::State::InUse
               ? "another copy of the game took over the data folder; this copy stopped saving so that the two do "
                 "not undo each other's progress"
               : "the data folder's lock was lost; this copy stopped saving so that another copy cannot undo its "
                 "progress";
  Log::Errorf("DATA: {}; {}", note, g.lost);
  if (why) *why = g.lost;
  return false;
}

bool CheckFolderWritable(const std::string& folder, std::string* reason) {
  std::error_code ec;
  if (folder.empty()) {
    *reason = "no folder given";
    return false;
  }
  fs::create_directories(folder, ec);
  if (ec) {
    *reason = "cannot create the folder: " + ec.message();
    return false;
  }
  if (!fs::is_directory(folder, ec)) {
    *reason = "not a folder";
    return false;
  }
  // A probe the size of a small save, flushed: on a full disk creating the file can succeed while
  // writing its data fails.
  const std::string probe = (fs::path(folder) / fmt::format(".write-check{}", static_cast<long>(::getpid()))).string();
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    *reason = std::string("cannot write a file there: ") + std::strerror(errno);
    return false;
  }
  const std::string block(4096, '\n');
  bool ok = ::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size()) && ::fsync(fd) == 0;
  const int number = errno;
  // close stands first so that it runs even when the write or flush has failed.
  ok = (::close(fd) == 0) && ok;
  ::unlink(probe.c_str());
  if (!ok) {
    *reason = std::string("cannot write a file there: ") + std::strerror(number);
    return false;
  }
  return true;
}

int RemoveStaleTemporaryFiles(const std::string& folder) {
  // Matches the names WriteFileAtomically makes, such as "save.tmp412-3". The process id is not
  // compared with running processes, so call this while nothing is writing in the folder.
  static const std::regex temporary(R"(.+\.tmp[0-9]+-[0-9]+)");
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!std::regex_match(name, temporary)) continue;
    std::error_code typeError;
    // Folders with a matching name stay. A link is removed itself, not its target.
    if (!it->is_regular_file(typeError) && !it->is_symlink(typeError)) continue;
    if (fs::remove(it->path(), typeError)) ++removed;
  }
  return removed;
}

}  // namespace engine
