// Fuzz target: the preferences file reader. Any text must be accepted or refused with a reason.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/prefs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetStdoutEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string reason;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!engine::Prefs::CheckText(text, &reason) && reason.empty()) std::abort();  // refused without saying why
  return 0;
}
