#include "engine/platform/recording_platform.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <fmt/format.h>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {

using nlohmann::json;

// Appends the events that reproduce one button's or key's edges of this frame: a press, a release,
// or both (in the order that leaves the held state as it is).
template <class Emit>
void Edges(bool down, bool up, bool held, Emit emit) {
  if (down && up) {
    if (held) {
      emit("up");
      emit("down");
    } else {
      emit("down");
      emit("up");
    }
  } else if (down) {
    emit("down");
  } else if (up) {
    emit("up");
  }
}

}  // namespace

RecordingPlatform::RecordingPlatform(std::unique_ptr<IPlatform> inner, std::string path)
    : inner_(std::move(inner)), path_(std::move(path)) {}

RecordingPlatform::~RecordingPlatform() {
  // An earlier Write counts even if it failed, so the destructor does not try again.
  if (!written_) Write();
}

double RecordingPlatform::NextFrameTime(int targetFrameRate) {
  step_ = inner_->NextFrameTime(targetFrameRate);
  return step_;
}

void RecordingPlatform::PumpEvents() {
  inner_->PumpEvents();
  const std::int64_t frame = Time::frameCount();
  if (first_) {
    screenW_ = Screen::width();
    screenH_ = Screen::height();
  }
  // The exact double the platform gave, so that the replay's clock adds up the same.
  if (step_ != 1.0 / 60.0) events_.push_back({{"frame", frame}, {"step", step_}});
  const Vector3 p = Input::mousePosition();
  if (first_ || p.x != lastX_ || p.y != lastY_) {
    events_.push_back({{"frame", frame}, {"pointer", "move"}, {"x", p.x}, {"y", p.y}});
    lastX_ = p.x;
    lastY_ = p.y;
  }
  first_ = false;
  for (int b = 0; b < Input::kPointerButtons; ++b) {
    auto emit = [&](const char* action) {
      json e = {{"frame", frame}, {"pointer", action}};
      if (b != 0) e["button"] = b;
      events_.push_back(e);
    };
    // A cancel (the touch taken away, the focus lost) replays as a cancel: no release. Held after a
    // cancel means it was pressed again in the same frame, after the cancel.
    const bool cancelled = Input::GetMouseButtonCancelled(b), held = Input::GetMouseButton(b);
    if (cancelled && held) emit("cancel");
    Edges(Input::GetMouseButtonDown(b), Input::GetMouseButtonUp(b), held, emit);
    if (cancelled && !held) emit("cancel");
  }
  for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
    const auto key = static_cast<KeyCode>(k);
    Edges(Input::GetKeyDown(key), Input::GetKeyUp(key), Input::GetKey(key),
          [&](const char* action) {
            events_.push_back({{"frame", frame}, {"key", std::string(KeyCodeName(key))}, {"action", action}});
          });
  }
}

bool RecordingPlatform::Write(std::string* error) {
  written_ = true;
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  if (out) {
    // One event a line, so that two recordings compare with diff.
    const std::string comment = fmt::format(
        "Recorded by cannon --record from build index {0}; replay with cannon --headless --level {0} --input FILE "
        "and the same start of the data folder (docs/input.md).",
        firstScene_);
    // Dumping through json adds the quotes and escapes the text.
    out << "{\n \"comment\": " << json(comment).dump();
    // A 540 x 960 screen is written as [540,960]. If no frame was pumped both sizes are still 0
    // and the entry is omitted.
    if (screenW_ > 0 && screenH_ > 0) out << ",\n \"screen\": " << json({screenW_, screenH_}).dump();
    out << ",\n \"events\": [";
    // The comma goes before each event but the first, so the array has no trailing comma.
    for (std::size_t i = 0; i < events_.size(); ++i) out << (i == 0 ? "\n  " : ",\n  ") << events_[i].dump();
    out << "\n ]\n}\n";
    // Flushing brings out errors from buffered writes before the stream is tested.
    out.flush();
  }
  if (!out) {
    const std::string why = std::strerror(errno);
    Log::Errorf("RECORD: cannot write the input timeline to {}: {}", path_, why);
    if (error != nullptr) *error = why;
    return false;
  }
  Log::Infof("RECORD: {} input events written to {}", events_.size(), path_);
  return true;
}

}  // namespace engine
