/*
 * Turns raw pointer, key and axis events into a per-frame state that game code can query.
 * InputFeed writes and Input and Screen read one shared State, with no queue between them, so an
 * event is visible as soon as it is fed. A sample has a fixed order: BeginSample drops the old
 * edges, the feed calls set new ones, and EndSample moves the smoothed axes from the resulting raw
 * values. Raw axes and the "Fire1" button are not stored but worked out from the switches on each
 * query.
 */
#include "engine/core/input.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr int kKeyCount = static_cast<int>(KeyCode::Count);

// Indexed by the KeyCode value, so the order must match the enum exactly. A surplus name fails to
// compile, but a missing one leaves an empty string at the end.
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "Space", "Return", "Escape", "Tab", "Backspace", "Delete",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};

// Held state plus the edges of the current sample: pressed, released, or let go without a release
// (cancelled).
struct Switch {
  bool held = false;
  bool wentDown = false;
  bool wentUp = false;
  bool cancelled = false;

  // The edges are independent flags, not a single state: Down then Up within one sample leaves
  // held false with both wentDown and wentUp set, so a quick tap is still seen. A repeated Down
  // returns early and makes no second edge.
  void Down() {
    if (held) return;
    held = true;
    wentDown = true;
  }
  void Up() {
    if (!held) return;
    held = false;
    wentUp = true;
  }
  void Cancel() {
    if (!held) return;
    held = false;
    cancelled = true;
  }
};

enum class AxisId { Horizontal, Vertical, Count };

struct Axis {
  float smoothed = 0;
  // While set, this replaces the keys. A scripted 0 differs from an empty value: it holds the axis
  // at rest whatever keys are down.
  std::optional<float> scripted;
};

struct State {
  std::array<Switch, Input::kPointerButtons> pointer{};
  std::array<Switch, kKeyCount> keys{};
  std::array<Axis, static_cast<int>(AxisId::Count)> axes{};
  // The centre of the default 540 x 960 screen below.
  Vector3 position{270, 480, 0};
  int touches = 0;
  int screenWidth = 540;
  int screenHeight = 960;
  std::set<std::string, std::less<>> reportedNames;
};

// Built on the first call and kept until the program ends; access takes no lock.
State& state() {
  static State s;
  return s;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Reported once per name so that a typo in a component shows up without flooding every frame.
void ReportUnknown(std::string_view kind, std::string_view name, std::string_view valid) {
  State& s = state();
  // The kind is part of the key, so the same wrong name used as an axis and as a button is
  // reported once for each.
  std::string key = std::string(kind) + ":" + std::string(name);
  if (s.reportedNames.contains(key)) return;
  s.reportedNames.insert(key);
  Log::Errorf("INPUT: unknown {} \"{}\"; it reads as 0. Valid names: {}.", kind, name, valid);
}

// Matches exactly, case included, unlike KeyCodeFromName.
std::optional<AxisId> FindAxis(std::string_view name) {
  if (name == "Horizontal") return AxisId::Horizontal;
  if (name == "Vertical") return AxisId::Vertical;
  return std::nullopt;
}

// None and out-of-range codes share one switch that is never pressed, so callers can read the
// result without a check.
const Switch& Key(KeyCode key) {
  static const Switch kNone{};
  int i = static_cast<int>(key);
  if (i <= 0 || i >= kKeyCount) return kNone;
  return state().keys[i];
}

const Switch* Pointer(int button) {
  if (button < 0 || button >= Input::kPointerButtons) return nullptr;
  return &state().pointer[button];
}

// Two keys for the same direction still count as 1, and opposite directions cancel out: D with
// RightArrow gives 1, D with A gives 0.
float KeyAxis(AxisId id) {
  float v = 0;
  if (id == AxisId::Horizontal) {
    if (Key(KeyCode::D).held || Key(KeyCode::RightArrow).held) v += 1;
    if (Key(KeyCode::A).held || Key(KeyCode::LeftArrow).held) v -= 1;
  } else {
    if (Key(KeyCode::W).held || Key(KeyCode::UpArrow).held) v += 1;
    if (Key(KeyCode::S).held || Key(KeyCode::DownArrow).held) v -= 1;
  }
  return v;
}

float RawAxis(AxisId id) {
  const Axis& a = state().axes[static_cast<int>(id)];
  return a.scripted ? *a.scripted : KeyAxis(id);
}

// "Fire1" combines two switches: it is held while either is, and its edges follow the combination.
struct Combined {
  bool held, wentDown, wentUp;
};

// Rebuilds the state before this sample from the edges: a switch held without a down edge was
// already held, and one let go without a down edge must have been held too. A tap within the
// sample has a down edge and counts as not held before.
bool HeldBeforeSample(const Switch& s) { return s.held ? !s.wentDown : ((s.wentUp || s.cancelled) && !s.wentDown); }

std::optional<Combined> FindButton(std::string_view name) {
  if (name != "Fire1") return std::nullopt;
  const Switch& a = state().pointer[0];
  const Switch& b = Key(KeyCode::LeftControl);
  bool held = a.held || b.held;
  bool before = HeldBeforeSample(a) || HeldBeforeSample(b);
  // Pressing left control while the pointer is already held gives no down edge, and releasing one
  // of the two gives no up edge while the other is held. A cancelled pointer gives no up edge
  // either, since only wentUp counts.
  return Combined{held, (a.wentDown || b.wentDown) && !before, (a.wentUp || b.wentUp) && !held};
}

}  // namespace

std::string_view KeyCodeName(KeyCode key) {
  int i = static_cast<int>(key);
  if (i < 0 || i >= kKeyCount) return "None";
  return kKeyNames[i];
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  // Starts at 1, so the text "None" gives an empty result, not KeyCode::None.
  for (int i = 1; i < kKeyCount; ++i)
    if (EqualsIgnoreCase(kKeyNames[i], name)) return static_cast<KeyCode>(i);
  return std::nullopt;
}

std::string KeyCodeNameList() {
  std::string out;
  for (int i = 1; i < kKeyCount; ++i) {
    if (i > 1) out += ", ";
    out += kKeyNames[i];
  }
  return out;
}

bool Input::GetMouseButton(int button) {
  const Switch* s = Pointer(button);
  return s && s->held;
}
bool Input::GetMouseButtonDown(int button) {
  const Switch* s = Pointer(button);
  return s && s->wentDown;
}
bool Input::GetMouseButtonUp(int button) {
  const Switch* s = Pointer(button);
  return s && s->wentUp;
}
bool Input::GetMouseButtonCancelled(int button) {
  const Switch* s = Pointer(button);
  return s && s->cancelled;
}
Vector3 Input::mousePosition() { return state().position; }

bool Input::GetKey(KeyCode key) { return Key(key).held; }
bool Input::GetKeyDown(KeyCode key) { return Key(key).wentDown; }
bool Input::GetKeyUp(KeyCode key) { return Key(key).wentUp; }

float Input::GetAxis(std::string_view name) {
  auto id = FindAxis(name);
  if (!id) {
    ReportUnknown("axis", name, "Horizontal, Vertical");
    return 0;
  }
  // Changes only in EndSample or Reset, whereas GetAxisRaw follows the switches at once.
  return state().axes[static_cast<int>(*id)].smoothed;
}

float Input::GetAxisRaw(std::string_view name) {
  auto id = FindAxis(name);
  if (!id) {
    ReportUnknown("axis", name, "Horizontal, Vertical");
    return 0;
  }
  return RawAxis(*id);
}

bool Input::GetButton(std::string_view name) {
  auto b = FindButton(name);
  if (!b) ReportUnknown("button", name, "Fire1");
  return b && b->held;
}
bool Input::GetButtonDown(std::string_view name) {
  auto b = FindButton(name);
  if (!b) ReportUnknown("button", name, "Fire1");
  return b && b->wentDown;
}
bool Input::GetButtonUp(std::string_view name) {
  auto b = FindButton(name);
  if (!b) ReportUnknown("button", name, "Fire1");
  return b && b->wentUp;
}

int Input::touchCount() { return state().touches; }

int Screen::width() { return state().screenWidth; }
int Screen::height() { return state().screenHeight; }

void InputFeed::BeginSample() {
  State& s = state();
  // Must run before the sample's events are fed, or their edges would be wiped too.
  for (auto& p : s.pointer) p.wentDown = p.wentUp = p.cancelled = false;
  for (auto& k : s.keys) k.wentDown = k.wentUp = false;
}

void InputFeed::EndSample(float unscaledDeltaTime) {
  constexpr float kSensitivity = 3.0f;  // units per second towards a pressed direction
  constexpr float kGravity = 3.0f;      // units per second back to rest
  float dt = std::max(0.0f, unscaledDeltaTime);
  for (int i = 0; i < static_cast<int>(AxisId::Count); ++i) {
    Axis& a = state().axes[i];
    float target = RawAxis(static_cast<AxisId>(i));
    // A reversal restarts from 0 and still moves in the same call: at 0.9 with target -1 and a
    // step of 0.3, the result is -0.3.
    if (target != 0 && a.smoothed != 0 && (target > 0) != (a.smoothed > 0)) a.smoothed = 0;
    float rate = target == 0 ? kGravity : kSensitivity;
    float step = rate * dt;
    // Landing on the target when it is within one step prevents overshoot. With D held and dt 0.1,
    // the value goes 0.3, 0.6, 0.9, then exactly 1.
    if (std::fabs(target - a.smoothed) <= step)
      a.smoothed = target;
    else
      a.smoothed += target > a.smoothed ? step : -step;
  }
}

void InputFeed::PointerDown(int button) {
  if (button >= 0 && button < Input::kPointerButtons) state().pointer[button].Down();
}
void InputFeed::PointerUp(int button) {
  if (button >= 0 && button < Input::kPointerButtons) state().pointer[button].Up();
}
void InputFeed::PointerCancel(int button) {
  if (button >= 0 && button < Input::kPointerButtons) state().pointer[button].Cancel();
}
void InputFeed::PointerMove(float x, float y) { state().position = Vector3{x, y, 0}; }

void InputFeed::KeyDown(KeyCode key) {
  int i = static_cast<int>(key);
  if (i > 0 && i < kKeyCount) state().keys[i].Down();
}
void InputFeed::KeyUp(KeyCode key) {
  int i = static_cast<int>(key);
  if (i > 0 && i < kKeyCount) state().keys[i].Up();
}

bool InputFeed::SetAxis(std::string_view name, float value) {
  auto id = FindAxis(name);
  if (!id) return false;
  // std::clamp would let NaN through, and it would then stay in the smoothed value.
  if (std::isnan(value)) value = 0;
  state().axes[static_cast<int>(*id)].scripted = std::clamp(value, -1.0f, 1.0f);
  return true;
}

bool InputFeed::ClearAxis(std::string_view name) {
  auto id = FindAxis(name);
  if (!id) return false;
  state().axes[static_cast<int>(*id)].scripted.reset();
  return true;
}

void InputFeed::SetTouchCount(int count) { state().touches = std::max(0, count); }

void InputFeed::SetScreenSize(int width, int height) {
  State& s = state();
  // At least 1 pixel each way, so code dividing by the size never meets zero.
  s.screenWidth = std::max(1, width);
  s.screenHeight = std::max(1, height);
}

void InputFeed::Reset() {
  State& s = state();
  s.pointer = {};
  s.keys = {};
  // Drops scripted values and smoothing together. reportedNames is kept, so names already logged
  // stay quiet after a reset.
  s.axes = {};
  s.touches = 0;
  s.position = Vector3{s.screenWidth / 2.0f, s.screenHeight / 2.0f, 0};
}

}  // namespace engine
