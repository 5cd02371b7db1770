/*
 * Turns a JSON timeline of pointer, key, axis and frame-step events into a list of input events
 * ordered by frame, and feeds them to InputFeed as frames are played. Parsing hands each element
 * of "events" to Reader, which checks it and expands it into one or more simple events, gathering
 * problems in a shared list. Only a file without problems changes a ScriptedInput: Read sorts the
 * events, moves the steps to a table of their own and rewinds the cursor. After that, Apply
 * advances the cursor up to a given frame, while FrameSeconds looks up the time step of a frame.
 * Load and Parse wrap Read and throw DataError where Read returns the list.
 */
#include "engine/core/scripted_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/json_util.h"

namespace engine {
namespace {

using nlohmann::json;
using Kind = ScriptedInputEvent::Kind;

// Reads one file's events; collects problems instead of stopping at the first.
class Reader {
 public:
  // Both arguments are kept as references, so the file name and the problem list must outlive the
  // reader.
  Reader(const std::string& file, std::vector<Problem>& problems) : file_(file), problems_(problems) {}

  // The document around the events (json_util::ParseStreaming handed each element of "events" to
  // Element while the file was read, and left an empty array in its place).
  void Document(const json& doc, std::optional<std::pair<int, int>>& screen) {
    // Nothing further can be looked up in a value that is not an object, so this is the one check
    // here that ends the method before the members are examined.
    if (!doc.is_object()) {
      Add(ProblemId::ExpectedType, "", "an object with an \"events\" array", json_util::Describe(doc));
      return;
    }
    CheckMembers(doc, "", {"events", "screen", "comment"});
    if (auto it = doc.find("screen"); it != doc.end()) {
      auto wh = Pair(*it, "/screen");
      if (wh) {
        // The numbers arrive as doubles, so wholeness is tested with floor: 1280.0 is accepted and
        // 1280.5 is not. The range test comes before the casts to int, and a rejected size leaves
        // screen unset.
        if (wh->first < 1 || wh->second < 1 || wh->first > 16384 || wh->second > 16384 ||
            wh->first != std::floor(wh->first) || wh->second != std::floor(wh->second))
          Add(ProblemId::OutOfRange, "/screen", it->dump(), "two whole numbers from 1 to 16384");
        else
          screen = std::pair<int, int>(static_cast<int>(wh->first), static_cast<int>(wh->second));
      }
    }
    // The elements were handled during parsing, so only the presence and the type of the member
    // are left to check. An empty timeline is valid, a missing "events" is not.
    auto it = doc.find("events");
    if (it == doc.end()) {
      Add(ProblemId::MissingMember, "", "events");
      return;
    }
    if (!it->is_array()) {
      Add(ProblemId::ExpectedType, "/events", "an array of events", json_util::Describe(*it));
    }
  }

  // One element of "events", as the file is read; false stops reading events: the timeline is over
  // its bound, or the file has more problems than are worth listing.
  bool Element(std::size_t index, const json& e, std::vector<ScriptedInputEvent>& events) {
    const std::string path = JsonPointerJoin("/events", index);
    Event(e, path, events);
    // Tested after the element has been expanded, so the list can pass the bound by a few events
    // before reading stops. A drag, which can add many at once, tests its own size before it
    // emits.
    if (events.size() > kMaxEvents) {
      Add(ProblemId::OutOfRange, path, fmt::format("a timeline of over {} events", kMaxEvents),
          fmt::format("at most {} events (a tap or a key tap counts two or three, a drag one per frame)", kMaxEvents));
      return false;
    }
    // The closing entry is itself a problem, so a file that is cut short here is rejected as a
    // whole and its unchecked events cannot go unnoticed.
    if (problems_.size() >= kMaxProblems) {
      Add(ProblemId::OutOfRange, path, fmt::format("a file with over {} problems", kMaxProblems),
          "fewer; the events after this one were not checked");
      return false;
    }
    return true;
  }

 private:
  // Appends one problem for the reader's file at the given JSON pointer; the remaining arguments
  // fill the message of that problem id. It does not stop anything: the caller decides whether to
  // return or to go on checking.
  template <class... A>
  void Add(ProblemId id, const std::string& path, A&&... args) {
    problems_.push_back(MakeProblem(id, file_, path, std::forward<A>(args)...));
  }

  // Reports each member that is not in the allowed list, so a misspelt name is not silently
  // ignored. The event is still read afterwards to find further problems, and the entry made here
  // keeps its events from being used.
  void CheckMembers(const json& obj, const std::string& path, std::vector<std::string> allowed) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
        Add(ProblemId::UnknownMember, JsonPointerJoin(path, json_util::Printable(it.key())), json_util::Printable(it.key()),
            json_util::QuoteList(allowed));
    }
  }

  std::optional<double> Number(const json& v, const std::string& path) {
    if (!v.is_number()) {
      Add(ProblemId::ExpectedType, path, "a number", json_util::Describe(v));
      return std::nullopt;
    }
    double d = v.get<double>();
    if (!std::isfinite(d)) {
      Add(ProblemId::OutOfRange, path, v.dump(), "a finite number");
      return std::nullopt;
    }
    return d;
  }

  // Accepts whole numbers from 0 to 2^40. The upper bound keeps sums such as frame + 1 and
  // differences between frames far from overflowing 64 bits. A number written as 5.0 is a
  // floating-point value in JSON terms and gets the type message, while -1 gets the range message.
  std::optional<std::int64_t> Frame(const json& v, const std::string& path) {
    if (!v.is_number_integer() || (v.is_number_integer() && v.get<std::int64_t>() < 0) ||
        (v.is_number_unsigned() && v.get<std::uint64_t>() > (1ull << 40))) {
      if (v.is_number_integer())
        Add(ProblemId::OutOfRange, path, v.dump(), "a frame number from 0");
      else
        Add(ProblemId::ExpectedType, path, "a frame number (a whole number from 0)", json_util::Describe(v));
      return std::nullopt;
    }
    return v.get<std::int64_t>();
  }

  // A coordinate or value the game keeps as a 32-bit float: a larger number would become
  // infinity (which --record then writes as null).
  std::optional<double> Float(const json& v, const std::string& path) {
    auto d = Number(v, path);
    // The float test runs only on a value that Number accepted, so one bad value gives one
    // problem.
    if (d && !json_util::IsFloat(v)) {
      Add(ProblemId::OutOfRange, path, v.dump(), "a number a 32-bit float holds (at most about 3.4e38 in size)");
      return std::nullopt;
    }
    return d;
  }

  // With floats set, both numbers must also fit a 32-bit float, as the drag coordinates do; the
  // screen size does without it because it has a tighter range of its own.
  std::optional<std::pair<double, double>> Pair(const json& v, const std::string& path, bool floats = false) {
    if (!v.is_array() || v.size() != 2) {
      Add(ProblemId::ExpectedType, path, "an array of two numbers", json_util::Describe(v));
      return std::nullopt;
    }
    auto a = floats ? Float(v[0], JsonPointerJoin(path, 0)) : Number(v[0], JsonPointerJoin(path, 0));
    auto b = floats ? Float(v[1], JsonPointerJoin(path, 1)) : Number(v[1], JsonPointerJoin(path, 1));
    // Both elements are read before this test, so two bad numbers are reported together.
    if (!a || !b) return std::nullopt;
    return std::pair(*a, *b);
  }

  // The frames an event covers. For a single "frame" first and last are equal and range is false,
  // which tells an axis event that no closing event was asked for.
  struct Timing {
    std::int64_t first = 0;
    std::int64_t last = 0;
    bool range = false;
  };

  // "frame": n or "frames": [a, b]; a range must have a <= b (strictly less when `strict`).
  std::optional<Timing> Timing_(const json& e, const std::string& path, bool wantRange, bool allowRange,
                                bool strict) {
    // wantRange and allowRange select the accepted form: both true demands "frames" (drag, hold),
    // both false demands "frame" (step, tap and the like), and only allowRange true takes either
    // one (axis).
    bool hasFrame = e.contains("frame"), hasFrames = e.contains("frames");
    if (hasFrame && hasFrames) {
      Add(ProblemId::ConflictingMembers, path, "\"frame\" and \"frames\"");
      return std::nullopt;
    }
    if (wantRange && !hasFrames) {
      Add(ProblemId::MissingMember, path, "frames");
      return std::nullopt;
    }
    // The caller's member check has already reported "frames" where only "frame" is allowed.
    if (!allowRange && hasFrames) return std::nullopt;
    if (!hasFrame && !hasFrames) {
      Add(ProblemId::MissingMember, path, "frame");
      return std::nullopt;
    }
    if (hasFrame) {
      auto f = Frame(e["frame"], JsonPointerJoin(path, "frame"));
      if (!f) return std::nullopt;
      return Timing{*f, *f, false};
    }
    const json& r = e["frames"];
    std::string rp = JsonPointerJoin(path, "frames");
    if (!r.is_array() || r.size() != 2) {
      Add(ProblemId::ExpectedType, rp, "an array of two frame numbers", json_util::Describe(r));
      return std::nullopt;
    }
    auto a = Frame(r[0], JsonPointerJoin(rp, 0));
    auto b = Frame(r[1], JsonPointerJoin(rp, 1));
    if (!a || !b) return std::nullopt;
    // Every caller here passes strict, so [5, 5] is rejected and last is at least first + 1. The
    // drag divides by that difference, and a hold or an axis range needs its start and its end on
    // different frames.
    if (*b < *a || (strict && *b == *a)) {
      Add(ProblemId::BadFrameRange, rp, *a, *b);
      return std::nullopt;
    }
    return Timing{*a, *b, true};
  }

  void Event(const json& e, const std::string& path, std::vector<ScriptedInputEvent>& out) {
    if (!e.is_object()) {
      Add(ProblemId::ExpectedType, path, "an event object", json_util::Describe(e));
      return;
    }
    // The member that is present decides the kind of event, so exactly one of the four must be
    // there; none and several are both reported as the same problem. Presence counts even when the
    // value is null.
    int kinds = int(e.contains("pointer")) + int(e.contains("key")) + int(e.contains("axis")) + int(e.contains("step"));
    if (kinds != 1) {
      Add(ProblemId::ConflictingMembers, path, "\"pointer\", \"key\", \"axis\" or \"step\"");
      return;
    }
    if (e.contains("pointer")) PointerEvent(e, path, out);
    else if (e.contains("key")) KeyEvent(e, path, out);
    else if (e.contains("axis")) AxisEvent(e, path, out);
    else StepEvent(e, path, out);
  }

  // {"frame": n, "step": seconds}: the time step of frame n, for replaying a windowed session.
  void StepEvent(const json& e, const std::string& path, std::vector<ScriptedInputEvent>& out) {
    CheckMembers(e, path, {"frame", "step", "comment"});
    auto seconds = Number(e["step"], JsonPointerJoin(path, "step"));
    if (!seconds) return;
    // The limits are 0 exclusive and 10 inclusive: a step of 0 is rejected, a step of 10 is
    // accepted.
    if (!(*seconds > 0) || *seconds > kMaxStepSeconds) {
      Add(ProblemId::OutOfRange, JsonPointerJoin(path, "step"), e["step"].dump(),
          fmt::format("more than 0 and at most {:g} seconds", kMaxStepSeconds));
      return;
    }
    auto timing = Timing_(e, path, false, false, true);
    if (!timing) return;
    ScriptedInputEvent ev;
    ev.frame = timing->first;
    ev.kind = Kind::FrameStep;
    ev.seconds = *seconds;
    out.push_back(ev);
  }

  void PointerEvent(const json& e, const std::string& path, std::vector<ScriptedInputEvent>& out) {
    const json& a = e["pointer"];
    std::string ap = JsonPointerJoin(path, "pointer");
    static const std::vector<std::string> kActions = {"down", "up", "cancel", "move", "tap", "drag"};
    if (!a.is_string()) {
      Add(ProblemId::ExpectedType, ap, "a pointer action string", json_util::Describe(a));
      return;
    }
    std::string action = a.get<std::string>();
    if (std::find(kActions.begin(), kActions.end(), action) == kActions.end()) {
      Add(ProblemId::UnknownAction, ap, json_util::Printable(action), json_util::QuoteList(kActions));
      return;
    }
    // A drag is described by "frames", "from" and "to", the other actions by "frame", "x" and "y".
    // The flag picks the member list, and further down it makes the range mandatory or forbidden.
    bool drag = action == "drag";
    if (drag)
      CheckMembers(e, path, {"frames", "pointer", "button", "from", "to", "comment"});
    else
      CheckMembers(e, path, {"frame", "pointer", "button", "x", "y", "comment"});

    // Button 0 is used when none is given. The range is checked on the 64-bit value before it is
    // narrowed to int, so a large number cannot wrap into a valid button.
    int button = 0;
    if (auto it = e.find("button"); it != e.end()) {
      if (!it->is_number_integer() || it->get<std::int64_t>() < 0 ||
          it->get<std::int64_t>() >= Input::kPointerButtons) {
        Add(ProblemId::OutOfRange, JsonPointerJoin(path, "button"), it->dump(), "0, 1 or 2");
        return;
      }
      button = it->get<int>();
    }
    auto timing = Timing_(e, path, drag, drag, true);
    if (!timing) return;

    ScriptedInputEvent base;
    base.button = button;
    // Events are appended in call order, and Read's sort keeps that order within a frame. The
    // order of the emit calls below is therefore the order in which the input is applied.
    auto emit = [&](std::int64_t frame, Kind kind, float x = 0, float y = 0) {
      ScriptedInputEvent ev = base;
      ev.frame = frame;
      ev.kind = kind;
      ev.x = x;
      ev.y = y;
      out.push_back(ev);
    };

    if (drag) {
      if (!e.contains("from") || !e.contains("to")) {
        Add(ProblemId::MissingMember, path, e.contains("from") ? "to" : "from");
        return;
      }
      auto from = Pair(e["from"], JsonPointerJoin(path, "from"), true);
      auto to = Pair(e["to"], JsonPointerJoin(path, "to"), true);
      if (!from || !to) return;
      std::int64_t span = timing->last - timing->first;
      // A drag becomes one event per frame: bound it, or a few bytes of file could ask for billions
      // of events (frame numbers go up to 2^40).
      if (span > kMaxDragFrames) {
        Add(ProblemId::OutOfRange, JsonPointerJoin(path, "frames"), fmt::format("a drag over {} frames", span),
            fmt::format("a drag over at most {} frames", kMaxDragFrames));
        return;
      }
      // Checked before the loop, so that an oversized drag is refused without first allocating its
      // events.
      if (out.size() + static_cast<std::size_t>(span) + 2 > kMaxEvents) {
        Add(ProblemId::OutOfRange, path, fmt::format("a timeline of over {} events", kMaxEvents),
            fmt::format("at most {} events, a drag counting one per frame", kMaxEvents));
        return;
      }
      // The move precedes the press so that the button goes down at the start point. For frames
      // [10, 14] with x going from 0 to 8, this gives a move to 0 and a press on frame 10, moves
      // to 2, 4, 6 and 8 on frames 11 to 14, and a release on frame 14.
      emit(timing->first, Kind::PointerMove, float(from->first), float(from->second));
      emit(timing->first, Kind::PointerDown);
      for (std::int64_t f = timing->first + 1; f <= timing->last; ++f) {
        // The span is at least 1 because the range is strict, and t reaches exactly 1 on the last
        // frame, so the pointer is at "to" before the release that follows.
        double t = double(f - timing->first) / double(span);
        emit(f, Kind::PointerMove, float(from->first + (to->first - from->first) * t),
             float(from->second + (to->second - from->second) * t));
      }
      emit(timing->last, Kind::PointerUp);
      return;
    }

    bool hasX = e.contains("x"), hasY = e.contains("y");
    // Coordinates come as a pair or not at all. Without them a down, up, cancel or tap emits no
    // move and so leaves the position alone; a "move" has nothing else to say and must have them.
    if (hasX != hasY) {
      Add(ProblemId::MissingMember, path, hasX ? "y" : "x");
      return;
    }
    if (action == "move" && !hasX) {
      Add(ProblemId::MissingMember, path, "x");
      return;
    }
    if (hasX) {
      auto x = Float(e["x"], JsonPointerJoin(path, "x"));
      auto y = Float(e["y"], JsonPointerJoin(path, "y"));
      if (!x || !y) return;
      // Emitted ahead of the button event of the same frame, so the press or release happens at
      // the new position. For "move" this is the only event.
      emit(timing->first, Kind::PointerMove, float(*x), float(*y));
    }
    if (action == "down" || action == "tap") emit(timing->first, Kind::PointerDown);
    if (action == "up") emit(timing->first, Kind::PointerUp);
    if (action == "cancel") emit(timing->first, Kind::PointerCancel);
    // The release falls on the next frame: a tap on frame 5 presses on 5 and releases on 6, so
    // press and release are not applied within one frame.
    if (action == "tap") emit(timing->first + 1, Kind::PointerUp);
  }

  void KeyEvent(const json& e, const std::string& path, std::vector<ScriptedInputEvent>& out) {
    const json& k = e["key"];
    std::string kp = JsonPointerJoin(path, "key");
    if (!k.is_string()) {
      Add(ProblemId::ExpectedType, kp, "a key name", json_util::Describe(k));
      return;
    }
    // An unknown name is reported together with the list of known names. The event is dropped here
    // because the rest of it has no key to act on.
    auto key = KeyCodeFromName(k.get<std::string>());
    if (!key) {
      Add(ProblemId::UnknownKey, kp, json_util::Printable(k.get<std::string>()), KeyCodeNameList());
      return;
    }
    static const std::vector<std::string> kActions = {"down", "up", "tap", "hold"};
    auto a = e.find("action");
    if (a == e.end()) {
      Add(ProblemId::MissingMember, path, "action");
      return;
    }
    std::string ap = JsonPointerJoin(path, "action");
    // The string test comes first because get<std::string>() throws on a value of another type.
    if (!a->is_string() ||
        std::find(kActions.begin(), kActions.end(), a->get<std::string>()) == kActions.end()) {
      Add(ProblemId::UnknownAction, ap, a->is_string() ? json_util::Printable(a->get<std::string>()) : a->dump(),
          json_util::QuoteList(kActions));
      return;
    }
    std::string action = a->get<std::string>();
    bool hold = action == "hold";
    // The allowed members depend on the action, so this check has to wait until the action is
    // known to be valid: a hold takes "frames", the others "frame".
    CheckMembers(e, path, {hold ? "frames" : "frame", "key", "action", "comment"});
    auto timing = Timing_(e, path, hold, hold, true);
    if (!timing) return;
    auto emit = [&](std::int64_t frame, Kind kind) {
      ScriptedInputEvent ev;
      ev.frame = frame;
      ev.kind = kind;
      ev.key = *key;
      out.push_back(ev);
    };
    if (action == "down") emit(timing->first, Kind::KeyDown);
    if (action == "up") emit(timing->first, Kind::KeyUp);
    if (action == "tap") {
      emit(timing->first, Kind::KeyDown);
      emit(timing->first + 1, Kind::KeyUp);
    }
    // A hold is only its two ends: frames [10, 20] give a key down on 10 and a key up on 20, with
    // nothing emitted between them.
    if (hold) {
      emit(timing->first, Kind::KeyDown);
      emit(timing->last, Kind::KeyUp);
    }
  }

  void AxisEvent(const json& e, const std::string& path, std::vector<ScriptedInputEvent>& out) {
    CheckMembers(e, path, {"frame", "frames", "axis", "value", "comment"});
    const json& n = e["axis"];
    std::string np = JsonPointerJoin(path, "axis");
    if (!n.is_string()) {
      Add(ProblemId::ExpectedType, np, "an axis name", json_util::Describe(n));
      return;
    }
    std::string name = n.get<std::string>();
    if (name != "Horizontal" && name != "Vertical") {
      Add(ProblemId::UnknownAxis, np, json_util::Printable(name), "\"Horizontal\" or \"Vertical\"");
      return;
    }
    auto v = e.find("value");
    if (v == e.end()) {
      Add(ProblemId::MissingMember, path, "value");
      return;
    }
    // An empty value stands for an explicit null, which asks for the axis to be cleared. A missing
    // "value" has been rejected above, so the two cases are not confused.
    std::optional<double> value;
    if (!v->is_null()) {
      value = Number(*v, JsonPointerJoin(path, "value"));
      if (!value) return;
      if (*value < -1 || *value > 1) {
        Add(ProblemId::OutOfRange, JsonPointerJoin(path, "value"), v->dump(), "-1 to 1, or null for the keys");
        return;
      }
    }
    // Either form is allowed. A single frame sets or clears the axis once, and a set made that way
    // gets no clearing event of its own.
    auto timing = Timing_(e, path, false, true, true);
    if (!timing) return;
    ScriptedInputEvent ev;
    ev.frame = timing->first;
    ev.axis = name;
    ev.kind = value ? Kind::SetAxis : Kind::ClearAxis;
    ev.value = value ? float(*value) : 0.0f;
    out.push_back(ev);
    // A range adds a clear on its last frame: 0.5 over [10, 20] sets the axis on 10 and clears it
    // on 20. Apply does not read the value of a clear event, so the one left in ev does no harm.
    if (timing->range) {
      ev.frame = timing->last;
      ev.kind = Kind::ClearAxis;
      out.push_back(ev);
    }
  }

  // About 28 minutes at 60 frames per second; a whole timeline at most about 70 MB of events,
  // whatever kinds they are.
  static constexpr std::int64_t kMaxDragFrames = 100000;
  // Counts expanded events, not elements of the file: a tap with coordinates adds three.
  static constexpr std::size_t kMaxEvents = 1000000;
  // Past this many problems a file is not an input file gone slightly wrong; listing more only
  // costs memory.
  static constexpr std::size_t kMaxProblems = 1000;
  // A frame step longer than this is no frame of a running game (the engine clamps far shorter).
  static constexpr double kMaxStepSeconds = 10.0;

  const std::string& file_;
  std::vector<Problem>& problems_;
};

}  // namespace

// Returns all the problems found; an empty list means success. With out null the text is only
// checked. When there are problems, out keeps what it held before, so a failed read does not leave
// a half-replaced timeline.
std::vector<Problem> ScriptedInput::Read(std::string_view text, const std::string& file, ScriptedInput* out) {
  std::vector<Problem> problems;
  std::vector<ScriptedInputEvent> events;
  std::optional<std::pair<int, int>> screen;
  Reader reader(file, problems);
  // The events are read one at a time as the file is parsed, so that memory grows with the
  // timeline (bounded), not with the file's whole document.
  auto doc = json_util::ParseStreaming(
      text, file, "events", [&](std::size_t index, json& e) { return reader.Element(index, e, events); }, problems);
  // Without a document there are no surrounding members to check. Problems found in elements read
  // before that point are in the same list and are returned too.
  if (!doc) return problems;
  reader.Document(*doc, screen);
  if (problems.empty() && out) {
    // The sort must be stable because order within a frame has meaning, such as a move before its
    // press. If a tap on frame 5 is followed in the file by a down on frame 6, the tap's release,
    // also on frame 6, stays ahead of the new press.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptedInputEvent& a, const ScriptedInputEvent& b) { return a.frame < b.frame; });
    // Frame steps are not input: they go to their own table (a later one for a frame replaces).
    out->steps_.clear();
    // The events are already sorted, so steps_ comes out in ascending frame order with one entry
    // per frame, as the binary search in FrameSeconds needs. Comparing with the last entry is
    // enough to find a duplicate.
    for (const ScriptedInputEvent& e : events) {
      if (e.kind != Kind::FrameStep) continue;
      if (!out->steps_.empty() && out->steps_.back().first == e.frame) out->steps_.back().second = e.seconds;
      else out->steps_.emplace_back(e.frame, e.seconds);
    }
    // Must follow the loop above, which takes the seconds from these events.
    std::erase_if(events, [](const ScriptedInputEvent& e) { return e.kind == Kind::FrameStep; });
    out->events_ = std::move(events);
    out->screen_ = screen;
    // The cursor belonged to the previous list and could point past the end of the new one.
    out->next_ = 0;
  }
  return problems;
}

// Throws DataError with the complete problem list, so a caller that gets a value has a fully
// checked timeline. Use Read to receive the problems without an exception.
ScriptedInput ScriptedInput::Parse(std::string_view text, const std::string& file) {
  ScriptedInput input;
  auto problems = Read(text, file, &input);
  if (!problems.empty()) throw DataError(std::move(problems));
  return input;
}

// An unreadable file is reported through the same DataError as bad content. The path also serves
// as the file name in the problems of the content.
ScriptedInput ScriptedInput::Load(const std::string& path) {
  std::string error;
  auto text = json_util::ReadWholeFile(path, &error);
  if (!text) throw DataError({MakeProblem(ProblemId::FileUnreadable, path, "", error)});
  return Parse(*text, path);
}

// Finds the step by binary search and returns nullopt for a frame the file gives no step for; a
// neighbouring frame's step is not used instead. It leaves the event cursor alone, so it can be
// called before or after Apply.
std::optional<double> ScriptedInput::FrameSeconds(std::int64_t frame) const {
  auto it = std::lower_bound(steps_.begin(), steps_.end(), frame,
                             [](const std::pair<std::int64_t, double>& s, std::int64_t f) { return s.first < f; });
  if (it == steps_.end() || it->first != frame) return std::nullopt;
  return it->second;
}

// Applies all events not yet applied whose frame is at most the given one, so events on skipped
// frames are caught up in order. With events on frames 2, 5 and 9, Apply(5) applies the first two
// and a second Apply(5) nothing. Apply(3) then finds that the last applied event lies on 5,
// rewinds and applies the event on 2 again.
void ScriptedInput::Apply(std::int64_t frame) {
  // A frame earlier than the last one applied means the timeline is being replayed from the start.
  if (next_ > 0 && next_ <= events_.size() && events_[next_ - 1].frame > frame) next_ = 0;
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    // The cursor moves on before the event is fed, so next_ is the index of the first event not
    // yet applied and next_ - 1 the last one applied, which the rewind test relies on.
    const ScriptedInputEvent& e = events_[next_++];
    switch (e.kind) {
      case Kind::PointerDown: InputFeed::PointerDown(e.button); break;
      case Kind::PointerUp: InputFeed::PointerUp(e.button); break;
      case Kind::PointerCancel: InputFeed::PointerCancel(e.button); break;
      case Kind::PointerMove: InputFeed::PointerMove(e.x, e.y); break;
      case Kind::KeyDown: InputFeed::KeyDown(e.key); break;
      case Kind::KeyUp: InputFeed::KeyUp(e.key); break;
      case Kind::SetAxis: InputFeed::SetAxis(e.axis, e.value); break;
      case Kind::ClearAxis: InputFeed::ClearAxis(e.axis); break;
      // A step carries no input. Read moves these to steps_, where FrameSeconds finds them.
      case Kind::FrameStep: break;
    }
  }
}

}  // namespace engine
