#pragma once
// The platform interface the frame loop drives (implemented in engine/platform).

#include <string>
#include <string_view>

namespace engine {

/// A window-and-input backend (SDL2) or the headless one. The frame loop calls, each frame:
/// PumpEvents (step 1), NextFrameTime (start of the frame), Present (end of step 7), and checks
/// QuitRequested after the frame. Not owned by the engine; main thread only.
class IPlatform {
 public:
  virtual ~IPlatform() = default;
  /// Step 1: turns pending system events into this frame's input state.
  virtual void PumpEvents() = 0;
  /// Seconds of real time for this frame. A window waits so that frames come at most
  /// targetFrameRate per second (<= 0: unpaced) and returns the measured time; a headless
  /// platform returns its fixed step (1/60 s by default) without waiting.
  virtual double NextFrameTime(int targetFrameRate) = 0;
  /// Shows what step 7 drew (no-op headless).
  virtual void Present() = 0;
  /// True once the user closed the window (or the script ended).
  virtual bool QuitRequested() const = 0;
  /// True when there is no window and no drawing context.
  virtual bool IsHeadless() const = 0;
  /// Opens an address in the system's browser; false when not supported. Implementations open
  /// only addresses that pass IsSafeUrl.
  virtual bool OpenURL(const std::string& /*url*/) { return false; }
};

/// The one rule for addresses handed to the system's opener: http:// or https:// (any case) with a
/// host, at most 2048 characters, only the ASCII characters of a URL: letters, digits and
/// - . _ ~ : / ? # [ ] @ % + = , & ' ! ( ) * ; (no spaces, control characters, $, backquote, ",
/// backslash, < > | { } ^, and no raw non-ASCII bytes: an internationalised host is percent-encoded
/// or punycode). `reason` gets why not.
bool IsSafeUrl(std::string_view url, std::string* reason = nullptr);

}  // namespace engine
