#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// Moves whole byte arrays to and from a path. The save store calls ReadBytes once, on the thread
/// that creates it, and WriteBytes from its worker thread (and from Dispose).
class IFileInterface {
 public:
  virtual ~IFileInterface() = default;
  /// Puts exactly these bytes into the file; throws on failure.
  virtual void WriteBytes(const std::string& filePath, std::span<const std::uint8_t> bytes) = 0;
  /// All bytes of the file; an empty array when there is no file; throws on other failures.
  virtual std::vector<std::uint8_t> ReadBytes(const std::string& filePath) = 0;
};
