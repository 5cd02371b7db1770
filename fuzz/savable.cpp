// Fuzz target: the save file reader. Any byte string must decode or throw SaveFileError; a file that
// decodes must survive a write and a second read unchanged (encode, decode, encode gives the same
// bytes), since the store rewrites what it read on its first save.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/core/log.h"
#include "template/savable/savable_thread.h"
#include "template/savable/save_file_error.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The reader warns about short files; keep the fuzzer's output readable and fast.
  engine::Log::SetStdoutEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const DataSource first = SavableThread::Decode(std::span(data, size), "fuzz.bin");
    const auto bytes = SavableThread::Encode(first);
    const DataSource second = SavableThread::Decode(bytes, "fuzz-rewritten.bin");
    if (SavableThread::Encode(second) != bytes) std::abort();  // a save and a load lost or changed data
  } catch (const SaveFileError&) {
  }
  return 0;
}
