/*
 * Times each frame between a frame-start hook and an end-of-frame hook, and stretches the last
 * record when a scene load follows in the same frame. The callbacks share one heap-allocated State
 * through a raw pointer, so they must be removed before the Recorder frees it. Finish removes them
 * first, then writes every record to the file and logs a summary of the frames after the skipped
 * ones.
 */
#include "app/cannon/frame_times.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <vector>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace frame_times {

struct Record {
  std::int64_t frame;
  double ms;
};

struct Recorder::State {
  std::string path;
  int skip = 0;
  // -1 means not registered; Finish restores it so that the destructor does not remove the same
  // ids again.
  int startHook = -1, endHook = -1, loadListener = -1;
  std::chrono::steady_clock::time_point start;
  bool open = false;
  std::vector<Record> records;
};

Recorder::Recorder(std::string path, int skip) : state_(std::make_unique<State>()) {
  state_->path = std::move(path);
  state_->skip = skip;
  State* s = state_.get();
  s->startHook = engine::Engine::AddFrameStartHook([s] {
    s->start = std::chrono::steady_clock::now();
    s->open = true;
  });
  s->endHook = engine::Engine::AddEndOfFrameHook([s] {
    // An end without a start seen by this recorder has no valid start time, so it adds no record.
    if (!s->open) return;
    s->open = false;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s->start).count();
    s->records.push_back({engine::Time::frameCount(), ms});
  });
  // A scene load runs at the frame's end, after the end-of-frame hooks: the frame it ends lasts
  // until the new scene's objects are awake and enabled.
  s->loadListener = engine::SceneManager::AddSceneLoadedListener([s](engine::Scene&) {
    // Only a load in the frame just recorded may change its time; one before the first record,
    // such as the opening scene's, is ignored.
    if (s->records.empty() || engine::Engine::currentStep() != 8 || s->records.back().frame != engine::Time::frameCount())
      return;
    // Replaces the time instead of adding a record, which keeps one line per frame; `start` still
    // belongs to this frame.
    s->records.back().ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s->start).count();
  });
}

Recorder::~Recorder() {
  if (state_->startHook >= 0) engine::Engine::RemoveHook(state_->startHook);
  if (state_->endHook >= 0) engine::Engine::RemoveHook(state_->endHook);
  if (state_->loadListener >= 0) engine::SceneManager::RemoveListener(state_->loadListener);
}

bool Recorder::Finish(std::string* error) {
  engine::Engine::RemoveHook(state_->startHook);
  engine::Engine::RemoveHook(state_->endHook);
  engine::SceneManager::RemoveListener(state_->loadListener);
  state_->startHook = state_->endHook = state_->loadListener = -1;
  std::ofstream out(state_->path);
  if (!out) {
    if (error) *error = fmt::format("cannot write {}", state_->path);
    return false;
  }
  out << "# frame milliseconds (work from the frame's start to its end, pacing wait excluded)\n";
  for (const Record& r : state_->records) out << fmt::format("{} {:.3f}\n", r.frame, r.ms);
  // Closing flushes the buffer, so a late write failure shows in the test below.
  out.close();
  if (!out) {
    if (error) *error = fmt::format("cannot write {}", state_->path);
    return false;
  }
  std::vector<Record> counted;
  // With skip 2, frame 3 is the first one counted; the file still lists the earlier frames.
  for (const Record& r : state_->records)
    if (r.frame > state_->skip) counted.push_back(r);
  if (counted.empty()) {
    engine::Log::Infof("FRAMES: no frames recorded; {} written", state_->path);
    return true;
  }
  std::vector<double> sorted;
  for (const Record& r : counted) sorted.push_back(r.ms);
  std::sort(sorted.begin(), sorted.end());
  // Searches the unsorted records because the sorted times no longer carry their frame numbers.
  const auto worst = std::max_element(counted.begin(), counted.end(), [](const Record& a, const Record& b) { return a.ms < b.ms; });
  const auto over = std::count_if(counted.begin(), counted.end(), [](const Record& r) { return r.ms > 20.0; });
  // For 200 frames the median is sorted[100] and p99 is sorted[198], the second longest.
  engine::Log::Infof("FRAMES: {} frames, median {:.2f} ms, p99 {:.2f} ms, max {:.2f} ms at frame {}, {} above 20 ms; {} written",
                     counted.size(), sorted[sorted.size() / 2], sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)],
                     worst->ms, worst->frame, over, state_->path);
  return true;
}

}  // namespace frame_times
