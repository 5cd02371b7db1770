// Fuzz target: clip decoding. Any bytes must be refused with a reason or decode to a clip; a long
// clip's stream is read to its end, as playing or checking it would.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/detail/vorbis_stream.h"
#include "engine/core/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetStdoutEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string reason;
  auto clip = engine::AudioClip::FromBytes(std::string(reinterpret_cast<const char*>(data), size), &reason);
  if (!clip) {
    if (reason.empty()) std::abort();  // refused without saying why
    return 0;
  }
  if (clip->channels() < 1 || clip->channels() > 2) std::abort();
  if (!clip->streamed()) {
    if (clip->samples().empty() || clip->samples().size() % std::size_t(clip->channels()) != 0) std::abort();
    return 0;
  }
  auto stream = clip->OpenStream();
  if (!stream) std::abort();  // opened once, it opens again
  std::vector<std::int16_t> buf(std::size_t(4096) * clip->channels());
  for (int pass = 0; pass < 2; ++pass) {
    while (stream->Read(buf.data(), 4096, &reason) > 0) {
      if (stream->position() > stream->maxFrames()) std::abort();  // the cap holds
    }
    stream->Rewind();
  }
  return 0;
}
