#pragma once

#include "template/savable/file_interface.h"

/// Files on the local file system. WriteBytes replaces the file atomically: the bytes go into a
/// temporary file in the same folder, which is flushed to disk and then renamed over the old file,
/// so a crash leaves either the old or the new content, never a mix. Holds no state; failures throw
/// SaveFileError naming the file.
class LocalFileInterface : public IFileInterface {
 public:
  void WriteBytes(const std::string& filePath, std::span<const std::uint8_t> bytes) override;
  std::vector<std::uint8_t> ReadBytes(const std::string& filePath) override;
};
