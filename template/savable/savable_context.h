#pragma once

#include <string>

/// Where a save store keeps its file.
struct SavableContext {
  /// Full path of the save file, chosen by the code that creates the store.
  std::string SourceFilePath;
};
