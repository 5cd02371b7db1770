#include "template/savable/local_file_interface.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "template/savable/save_file_error.h"

namespace {

std::string ErrnoText(const char* what) { return fmt::format("{}: {}", what, std::strerror(errno)); }

// Closes a descriptor when the scope ends, whatever path leaves it.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

std::atomic<std::uint64_t> g_tempCounter{0};

}  // namespace

std::vector<std::uint8_t> LocalFileInterface::ReadBytes(const std::string& filePath) {
  Fd file;
  file.fd = ::open(filePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (file.fd < 0) {
    if (errno == ENOENT) return {};
    throw SaveFileError(filePath, -1, ErrnoText("cannot open for reading"));
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  for (;;) {
    const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw SaveFileError(filePath, static_cast<std::int64_t>(bytes.size()), ErrnoText("read failed"));
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  return bytes;
}

void LocalFileInterface::WriteBytes(const std::string& filePath, std::span<const std::uint8_t> bytes) {
  // A unique temporary name per process and write, so two writers never share a temporary file.
  const std::string temp =
      fmt::format("{}.tmp{}-{}", filePath, static_cast<long>(::getpid()), g_tempCounter.fetch_add(1));
  auto fail = [&](const char* what) {
    const std::string text = ErrnoText(what);
    ::unlink(temp.c_str());
    throw SaveFileError(filePath, -1, text);
  };
  {
    Fd file;
    file.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.fd < 0) throw SaveFileError(filePath, -1, ErrnoText("cannot create the temporary file"));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(file.fd, bytes.data() + done, bytes.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        fail("write failed");
      }
      done += static_cast<std::size_t>(n);
    }
    if (::fsync(file.fd) != 0) fail("fsync failed");
    const int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0) fail("close failed");
  }
  if (::rename(temp.c_str(), filePath.c_str()) != 0) fail("cannot rename the temporary file over the file");
  // Make the rename itself durable; a failure here leaves a complete file either way.
  std::filesystem::path folder = std::filesystem::path(filePath).parent_path();
  if (folder.empty()) folder = ".";
  Fd dir;
  dir.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir.fd >= 0) ::fsync(dir.fd);
}
