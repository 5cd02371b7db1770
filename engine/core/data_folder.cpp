/*
 * Guards a folder on disk before a program uses it, with POSIX calls and std::filesystem. The
 * lock's constructor settles its outcome once, and fd_ stays open only in the Held state, so the
 * destructor need look at nothing else. The clean-up cannot tell a dead writer's file from a live
 * one's, which is why it relies on the caller holding the lock.
 */
#include "engine/core/data_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>

#include <fmt/format.h>

namespace engine {

namespace fs = std::filesystem;

DataFolderLock::DataFolderLock(const std::string& folder, std::string* error) {
  const std::string path = (fs::path(folder) / kFileName).string();
  // O_CLOEXEC matters to the lock: a flock belongs to the open file, so a child program that
  // inherited the descriptor could keep it held after this process ended.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  // A folder that is read-only for us may still hold the lock file of a copy that can write it.
  if (fd_ < 0) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    if (error) *error = fmt::format("cannot open {}: {}", path, std::strerror(errno));
    return;
  }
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
  // close stands first so that it runs even after a failed write.
  ok = (::close(fd) == 0) && ok;
  ::unlink(probe.c_str());
  if (!ok) {
    *reason = std::string("cannot write a file there: ") + std::strerror(number);
    return false;
  }
  return true;
}

int RemoveStaleTemporaryFiles(const std::string& folder) {
  // The whole name must match: "prefs.json.tmp412-3" does, "prefs.tmp" does not.
  static const std::regex temporary(R"(.+\.tmp[0-9]+-[0-9]+)");
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!std::regex_match(name, temporary)) continue;
    // Kept apart from ec, which ends the loop, so one entry that fails here does not stop the
    // rest.
    std::error_code typeError;
    // is_regular_file follows links, so the second test admits links whose target is gone; remove
    // deletes the link, not its target.
    if (!it->is_regular_file(typeError) && !it->is_symlink(typeError)) continue;
    if (fs::remove(it->path(), typeError)) ++removed;
  }
  return removed;
}

}  // namespace engine
