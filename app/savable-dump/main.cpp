// savable-dump: shows a save store's file as JSON, or writes one from JSON.
//
//   savable-dump FILE            prints the seven tables as one line of JSON
//   savable-dump --write FILE    reads that JSON from standard input and writes FILE through the
//                                store's own writer (atomically)
//
// --write refuses a folder a running game holds (engine/core/data_folder.h). A damaged file or bad
// JSON prints one line naming the file and the place on standard error and
// exits with 1; nothing is written then. Documented in docs/savable.md.

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <iterator>
#include <mutex>
#include <optional>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/savable-dump/savable_json.h"
#include "engine/core/data_folder.h"
#include "engine/core/log.h"
#include "template/savable/local_file_interface.h"
#include "template/savable/save_file_error.h"
#include "template/savable/savable_container.h"
#include "template/savable/savable_thread.h"

namespace {


int Dump(const std::string& path) {
  if (::access(path.c_str(), F_OK) != 0) {
    // The store reads a missing file as empty; for a tool that is more likely a mistyped path.
    std::cerr << fmt::format("savable-dump: [{}] no such file\n", path);
    return 1;
  }
  LocalFileInterface file;
  FixedSavableRecord none{::DataSource{}};
  SavableThread thread({path}, file, none);
  ::DataSource data;
  thread.ReadFile(data);
  std::vector<std::uint16_t> badUtf8;
  std::cout << savable_json::ToJson(data, &badUtf8) << '\n';
  for (std::uint16_t id : badUtf8) {
    std::cerr << fmt::format("savable-dump: [{}] string id {} is not valid UTF-8; shown with U+FFFD replacements\n",
                             path, id);
  }
  return 0;
}

int Write(const std::string& path) {
  const std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  ::DataSource data;
  try {
    data = savable_json::FromJson(text);
  } catch (const savable_json::JsonInputError& e) {
    std::cerr << fmt::format("savable-dump: [<stdin>] {}: {}; {} was not written\n", e.Place, e.what(), path);
    return 1;
  }
  // A game's data folder (one that has the lock file) is written only while no copy of the game
  // runs on it: the game would overwrite this file from its memory.
  const std::filesystem::path folder = std::filesystem::path(path).parent_path().empty()
                                           ? std::filesystem::path(".")
                                           : std::filesystem::path(path).parent_path();
  std::error_code ec;
  std::optional<engine::DataFolderLock> lock;
  if (std::filesystem::exists(folder / engine::DataFolderLock::kFileName, ec)) {
    lock.emplace(folder.string());
    if (lock->state() == engine::DataFolderLock::State::InUse) {
      std::cerr << fmt::format("savable-dump: [{}] the data folder {} is in use by a running copy of the game; {} "
                               "was not written\n",
                               path, folder.string(), path);
      return 1;
    }
  }
  LocalFileInterface file;
  FixedSavableRecord holder(std::move(data));
  SavableThread thread({path}, file, holder);
  thread.WriteFile();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Shows a save store's file as JSON, or writes one from JSON on standard input."};
  std::string path;
  bool write = false;
  app.add_flag("--write", write, "Read JSON from standard input and write FILE");
  app.add_option("FILE", path, "The save file")->required();
  CLI11_PARSE(app, argc, argv);

  // Log lines (a file that ends early) go to standard error, keeping standard output pure JSON.
  engine::Log::SetStdoutEnabled(false);
  engine::Log::AddSink([](const engine::LogEntry& e) {
    std::cerr << "savable-dump: " << engine::ToString(e.level) << ": " << e.text << '\n';
  });
  try {
    return write ? Write(path) : Dump(path);
  } catch (const SaveFileError& e) {
    std::cerr << "savable-dump: " << e.what() << '\n';
    return 1;
  } catch (const std::exception& e) {
    std::cerr << fmt::format("savable-dump: [{}] {}\n", path, e.what());
    return 1;
  }
}
