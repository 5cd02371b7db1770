// Fuzz target: savable-dump's JSON reader (the --write input). Any text must give a record or throw
// JsonInputError; a record must print and read back to the same JSON.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/savable-dump/savable_json.h"
#include "engine/core/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetStdoutEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const DataSource record = savable_json::FromJson(text);
    const std::string printed = savable_json::ToJson(record, nullptr);
    if (savable_json::ToJson(savable_json::FromJson(printed), nullptr) != printed) std::abort();
  } catch (const savable_json::JsonInputError&) {
  }
  return 0;
}
