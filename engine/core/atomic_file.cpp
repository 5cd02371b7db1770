#include "engine/core/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

namespace engine {
namespace {

std::atomic<std::uint64_t> g_temporaryCounter{0};

// Closes a descriptor when the scope ends, whatever path leaves it.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

std::string ErrnoText(const char* what, int number) { return fmt::format("{}: {}", what, std::strerror(number)); }

}  // namespace

namespace {

std::function<void(const std::string&)>& AfterWriteHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string* error,
                         const std::string& keepOldAs) {
  // Unique per process and call, so two writers never share a temporary file.
  const std::string temp =
      fmt::format("{}.tmp{}-{}", path, static_cast<long>(::getpid()), g_temporaryCounter.fetch_add(1));
  auto fail = [&](const char* what, int number, bool removeTemp) {
    if (removeTemp) ::unlink(temp.c_str());
    if (error != nullptr) *error = ErrnoText(what, number);
    return false;
  };
  {
    Fd file;
    file.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.fd < 0 && errno == EEXIST) {
      // This process never made that name, so it is left over from a killed process that had the
      // same id (ids repeat across restarts, in containers almost always). Remove it (a link
      // itself, never what it points to) and create the file afresh.
      ::unlink(temp.c_str());
      file.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    if (file.fd < 0) return fail("cannot create the temporary file", errno, false);
    std::size_t done = 0;
    while (done < data.size()) {
      const ssize_t n = ::write(file.fd, data.data() + done, data.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        return fail("cannot write the temporary file", errno, true);
      }
      done += static_cast<std::size_t>(n);
    }
    if (::fsync(file.fd) != 0) return fail("cannot flush the temporary file", errno, true);
    const int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0) return fail("cannot close the temporary file", errno, true);
  }
  if (!keepOldAs.empty() && ::access(path.c_str(), F_OK) == 0 && ::rename(path.c_str(), keepOldAs.c_str()) != 0)
    return fail("cannot keep the old file aside", errno, true);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace the file", errno, true);
  // The rename is durable only once the folder's entry is on disk; the file is whole either way.
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  Fd dir;
  dir.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir.fd >= 0) ::fsync(dir.fd);
  if (AfterWriteHook()) AfterWriteHook()(path);
  return true;
}

void SetAfterAtomicWriteHook(std::function<void(const std::string& path)> hook) { AfterWriteHook() = std::move(hook); }

}  // namespace engine
