// Fuzz target: the scripted input reader. Any text must give a timeline or problems; a timeline must
// replay through the input feed.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scripted_input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetStdoutEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::ScriptedInput timeline;
  const auto problems = engine::ScriptedInput::Read(text, "fuzz.json", &timeline);
  for (const auto& p : problems)
    if (p.message.empty()) std::abort();  // a problem that says nothing
  if (!problems.empty()) return 0;
  // Replay only the frames that have events: the timeline may name frames far apart.
  std::int64_t last = -2;
  for (const auto& e : timeline.events()) {
    if (e.frame != last) timeline.Apply(e.frame);
    last = e.frame;
  }
  return 0;
}
