#include "template/savable/local_file_interface.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "engine/core/atomic_file.h"
#include "engine/core/data_folder.h"
#include "template/savable/save_file_error.h"

namespace {

// Call it straight after the failing system call, before another call can change errno.
std::string ErrnoText(const char* what) { return fmt::format("{}: {}", what, std::strerror(errno)); }

// Closes a descriptor when the scope ends, whatever path leaves it.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::vector<std::uint8_t> LocalFileInterface::ReadBytes(const std::string& filePath) {
  const Fd file{::open(filePath.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) {
    // A missing file and an empty one both give an empty array, which decodes as seven empty
    // tables.
    if (errno == ENOENT) return {};
    throw SaveFileError(filePath, -1, ErrnoText("cannot open for reading"));
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  for (;;) {
    const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      // The offset reported is the count of bytes already read, since chunks are appended in file
      // order.
      throw SaveFileError(filePath, static_cast<std::int64_t>(bytes.size()), ErrnoText("read failed"));
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  return bytes;
}

void LocalFileInterface::WriteBytes(const std::string& filePath, std::span<const std::uint8_t> bytes) {
  std::string error;
  // A copy that lost its data folder to another copy writes nothing more there, as the
  // preferences do, so the two never undo each other's saves.
  if (!engine::DataFolderGuard::MayWrite(&error)) throw SaveFileError(filePath, -1, error);
  const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!engine::WriteFileAtomically(filePath, data, &error)) throw SaveFileError(filePath, -1, error);
}
