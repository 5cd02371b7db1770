/*
 * Plays small JSON timelines into the engine's input state and reads the result back through
 * Input, then checks how malformed or oversized timelines are reported. In the playback tests,
 * parsed text becomes events, Apply feeds those due by a given frame between BeginSample and
 * EndSample, and the Input queries then show presses, releases, positions and axes. That input
 * state is static and outlives a test, so the fixture resets it on both sides, and samples must be
 * run in ascending frame order. The error tests never play anything: they look at the id, path,
 * file and message of the returned problems. The remaining tests cover frame steps, which are
 * looked up by frame, and the bounds on the number of events and of listed problems.
 */
#include "engine/core/scripted_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <ostream>

namespace engine {
namespace {

class ScriptedInputTest : public ::testing::Test {
 protected:
  // A key or button still held at the end of one test would hide the next test's down edge, hence
  // the reset before as well as after.
  void SetUp() override { InputFeed::Reset(); }
  void TearDown() override { InputFeed::Reset(); }
  // Produces one input sample for the given frame, lasting a sixtieth of a second. Down and up
  // edges hold for a single sample, so a test must query them before its next Run.
  void Run(ScriptedInput& input, std::int64_t frame) {
    InputFeed::BeginSample();
    input.Apply(frame);
    InputFeed::EndSample(1.0f / 60);
  }
};

TEST_F(ScriptedInputTest, WalkthroughTapKeyAndDrag) {
  // The upper and lower case spellings of the R key must reach the same KeyCode, and the extra
  // "comment" member must be accepted rather than reported as unknown.
  auto input = ScriptedInput::Parse(R"({
    "screen": [540, 960],
    "events": [
      {"frame": 2, "pointer": "tap", "x": 270, "y": 300, "comment": "dismiss the start panel"},
      {"frame": 3, "key": "R", "action": "down"},
      {"frame": 4, "key": "r", "action": "up"},
      {"frames": [10, 14], "pointer": "drag", "from": [100, 500], "to": [300, 100]}
    ]})", "t.json");
  EXPECT_EQ(input.screenSize(), std::make_pair(540, 960));
  // The end of the drag's range counts, so the last frame is 14 and not the 10 on which the last
  // listed event begins.
  EXPECT_EQ(input.lastFrame(), 14);

  Run(input, 0);
  EXPECT_FALSE(Input::GetMouseButton(0));
  Run(input, 1);
  // A one-frame tap is spread over two samples: the button goes down at frame 2 and comes up at
  // frame 3, so that both edges can be seen.
  Run(input, 2);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition().x, 270.0f);
  Run(input, 3);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::R));
  Run(input, 4);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::R));

  // Plays the idle frames up to the drag, so that the press at frame 10 is a fresh edge after the
  // tap's release.
  for (int f = 5; f < 10; ++f) Run(input, f);
  Run(input, 10);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition().x, 100.0f);
  // The drag moves in equal parts over 14 - 10 = 4 steps. At frame 11 a quarter is done: x = 100 +
  // 200 / 4 = 150 and y = 500 - 400 / 4 = 400.
  Run(input, 11);
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 150.0f);
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 400.0f);
  Run(input, 12);
  Run(input, 13);
  // The last frame of the drag both reaches the "to" point exactly and releases the button.
  Run(input, 14);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition().x, 300.0f);
  EXPECT_EQ(Input::mousePosition().y, 100.0f);
}

TEST_F(ScriptedInputTest, ACancelLetsTheButtonGoWithoutARelease) {
  auto input = ScriptedInput::Parse(R"({"events": [
      {"frame": 1, "pointer": "down", "x": 10, "y": 20},
      {"frame": 2, "pointer": "cancel", "x": 30, "y": 40}
    ]})", "t.json");
  Run(input, 1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // A cancel still moves the pointer to its own position, but code that acts on a release must not
  // see one.
  Run(input, 2);
  EXPECT_TRUE(Input::GetMouseButtonCancelled(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition().x, 30.0f);
}

TEST_F(ScriptedInputTest, SkippedFramesStillApplyTheirEventsInOrder) {
  // The events are deliberately out of frame order in the file: frame 5 is listed before frame 2.
  auto input = ScriptedInput::Parse(R"({"events": [
      {"frame": 5, "key": "A", "action": "down"},
      {"frame": 2, "key": "B", "action": "down"},
      {"frame": 6, "key": "B", "action": "up"}]})", "t.json");
  // The first sample is already frame 5, so it has to catch up with B from frame 2 as well as
  // apply A.
  Run(input, 5);
  EXPECT_TRUE(Input::GetKey(KeyCode::A));
  EXPECT_TRUE(Input::GetKey(KeyCode::B));
  // Jumping from 5 to 100 must not lose the release of B at frame 6, or the key would stay held.
  Run(input, 100);
  EXPECT_FALSE(Input::GetKey(KeyCode::B));
}

TEST_F(ScriptedInputTest, HoldAndAxisRanges) {
  // The end frame of a range is where its effect stops: W is held from 1 and released at 3, and
  // Horizontal is -0.25 from 2 and back to 0 at 4. A null value lets go of an axis that an earlier
  // event set, here Vertical.
  auto input = ScriptedInput::Parse(R"({"events": [
      {"frames": [1, 3], "key": "W", "action": "hold"},
      {"frames": [2, 4], "axis": "Horizontal", "value": -0.25},
      {"frame": 5, "axis": "Vertical", "value": 1},
      {"frame": 6, "axis": "Vertical", "value": null}]})", "t.json");
  Run(input, 1);
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  Run(input, 2);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -0.25f);
  Run(input, 3);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  Run(input, 4);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
  Run(input, 5);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
  Run(input, 6);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
}

// One malformed timeline with the problem expected first. The path is a JSON pointer to the
// offending place, and an empty path means the document as a whole.
struct BadCase {
  const char* name;
  const char* text;
  ProblemId id;
  const char* path;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in place of
// the struct's raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class ScriptedInputErrors : public ::testing::TestWithParam<BadCase> {};

// Looks at the first problem only, so a case may cause further ones. The ids are compared by name
// to make a failure readable, and the output must hold no events after a failed read.
TEST_P(ScriptedInputErrors, ReportsIdAndPath) {
  const BadCase& c = GetParam();
  ScriptedInput out;
  auto problems = ScriptedInput::Read(c.text, "in.json", &out);
  ASSERT_FALSE(problems.empty());
  EXPECT_EQ(ProblemIdName(problems[0].id), ProblemIdName(c.id)) << problems[0].ToString();
  EXPECT_EQ(problems[0].path, c.path) << problems[0].ToString();
  EXPECT_EQ(problems[0].file, "in.json");
  EXPECT_TRUE(out.events().empty());
}

// A missing member is reported at the object that lacks it, a bad value at the value itself, down
// to the array element: 3.5e38 is above the largest float, about 3.4e38, and gives
// "/events/0/to/1". A "frame" where a range is needed, or "frames" where a single frame is, counts
// as an unknown member. The case names become part of the test names, so they must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptedInputErrors,
    ::testing::Values(
        BadCase{"Syntax", R"({"events": [)", ProblemId::JsonSyntax, ""},
        BadCase{"NotObject", R"([1])", ProblemId::ExpectedType, ""},
        BadCase{"NoEvents", R"({})", ProblemId::MissingMember, ""},
        BadCase{"EventsNotArray", R"({"events": 3})", ProblemId::ExpectedType, "/events"},
        BadCase{"TopLevelTypo", R"({"events": [], "evnts": []})", ProblemId::UnknownMember, "/evnts"},
        BadCase{"EventNotObject", R"({"events": [5]})", ProblemId::ExpectedType, "/events/0"},
        BadCase{"NoKind", R"({"events": [{"frame": 1}]})", ProblemId::ConflictingMembers, "/events/0"},
        BadCase{"TwoKinds", R"({"events": [{"frame": 1, "key": "A", "pointer": "down"}]})",
                ProblemId::ConflictingMembers, "/events/0"},
        BadCase{"NegativeFrame", R"({"events": [{"frame": -1, "pointer": "down"}]})",
                ProblemId::OutOfRange, "/events/0/frame"},
        BadCase{"FractionalFrame", R"({"events": [{"frame": 1.5, "pointer": "down"}]})",
                ProblemId::ExpectedType, "/events/0/frame"},
        BadCase{"MissingFrame", R"({"events": [{"pointer": "down"}]})", ProblemId::MissingMember, "/events/0"},
        BadCase{"UnknownPointerAction", R"({"events": [{"frame": 1, "pointer": "press"}]})",
                ProblemId::UnknownAction, "/events/0/pointer"},
        BadCase{"XWithoutY", R"({"events": [{"frame": 1, "pointer": "down", "x": 3}]})",
                ProblemId::MissingMember, "/events/0"},
        BadCase{"XNotNumber", R"({"events": [{"frame": 1, "pointer": "move", "x": "left", "y": 3}]})",
                ProblemId::ExpectedType, "/events/0/x"},
        BadCase{"BadButton", R"({"events": [{"frame": 1, "pointer": "down", "button": 3}]})",
                ProblemId::OutOfRange, "/events/0/button"},
        BadCase{"DragBackwards", R"({"events": [{"frames": [9, 3], "pointer": "drag", "from": [0,0], "to": [1,1]}]})",
                ProblemId::BadFrameRange, "/events/0/frames"},
        // Drags expand to one event per frame; found by fuzzing (a 78-byte file asked for 2.4 GB).
        BadCase{"DragTooLong",
                R"({"events": [{"frames": [0, 100000000], "pointer": "drag", "from": [0,0], "to": [1,1]}]})",
                ProblemId::OutOfRange, "/events/0/frames"},
        BadCase{"DragWithoutTo", R"({"events": [{"frames": [1, 3], "pointer": "drag", "from": [0,0]}]})",
                ProblemId::MissingMember, "/events/0"},
        BadCase{"DragFromNotPair", R"({"events": [{"frames": [1, 3], "pointer": "drag", "from": [0], "to": [1,1]}]})",
                ProblemId::ExpectedType, "/events/0/from"},
        BadCase{"UnknownKey", R"({"events": [{"frame": 1, "key": "Enter", "action": "down"}]})",
                ProblemId::UnknownKey, "/events/0/key"},
        BadCase{"UnknownKeyAction", R"({"events": [{"frame": 1, "key": "A", "action": "press"}]})",
                ProblemId::UnknownAction, "/events/0/action"},
        BadCase{"HoldWithoutRange", R"({"events": [{"frame": 1, "key": "A", "action": "hold"}]})",
                ProblemId::UnknownMember, "/events/0/frame"},
        BadCase{"UnknownAxis", R"({"events": [{"frame": 1, "axis": "Jump", "value": 1}]})",
                ProblemId::UnknownAxis, "/events/0/axis"},
        BadCase{"AxisOutOfRange", R"({"events": [{"frame": 1, "axis": "Vertical", "value": 2}]})",
                ProblemId::OutOfRange, "/events/0/value"},
        BadCase{"DuplicateMember", R"({"events": [{"frame": 1, "frame": 2, "pointer": "down"}]})",
                ProblemId::DuplicateMember, "/events/0/frame"},
        BadCase{"BadScreen", R"({"screen": [0, 960], "events": []})", ProblemId::OutOfRange, "/screen"},
        BadCase{"StepZero", R"({"events": [{"frame": 1, "step": 0}]})", ProblemId::OutOfRange, "/events/0/step"},
        BadCase{"StepNegative", R"({"events": [{"frame": 1, "step": -0.01}]})", ProblemId::OutOfRange,
                "/events/0/step"},
        BadCase{"StepTooLong", R"({"events": [{"frame": 1, "step": 11}]})", ProblemId::OutOfRange, "/events/0/step"},
        BadCase{"StepNotNumber", R"({"events": [{"frame": 1, "step": "fast"}]})", ProblemId::ExpectedType,
                "/events/0/step"},
        BadCase{"StepOverRange", R"({"events": [{"frames": [1, 3], "step": 0.02}]})", ProblemId::UnknownMember,
                "/events/0/frames"},
        // A coordinate beyond a float would become infinity (and null in a --record file).
        BadCase{"XOverFloat", R"({"events": [{"frame": 1, "pointer": "move", "x": 1e39, "y": 3}]})",
                ProblemId::OutOfRange, "/events/0/x"},
        BadCase{"TapYOverFloat", R"({"events": [{"frame": 1, "pointer": "tap", "x": 1, "y": -4e38}]})",
                ProblemId::OutOfRange, "/events/0/y"},
        BadCase{"DragToOverFloat",
                R"({"events": [{"frames": [1, 3], "pointer": "drag", "from": [0, 0], "to": [1, 3.5e38]}]})",
                ProblemId::OutOfRange, "/events/0/to/1"},
        BadCase{"StepWithPointer", R"({"events": [{"frame": 1, "step": 0.02, "pointer": "down"}]})",
                ProblemId::ConflictingMembers, "/events/0"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return info.param.name; });

// Frame steps are kept apart from the input events: they set the time of their frame only.
TEST(ScriptedInputSteps, StepsBelongToTheirFrameAndAreNotInput) {
  // The steps at frames 4 and 7 lie beyond the only input event, at frame 2, so they show that a
  // step neither adds to events() nor moves lastFrame().
  auto input = ScriptedInput::Parse(R"({"events": [
      {"frame": 4, "step": 0.0213},
      {"frame": 2, "step": 0.031},
      {"frame": 2, "pointer": "down"},
      {"frame": 7, "step": 0.5}]})", "s.json");
  EXPECT_EQ(input.events().size(), 1u);
  EXPECT_EQ(input.lastFrame(), 2);
  // Compared exactly with double literals, so a step must not be rounded to a float on the way.
  // Frames without a step, in between or past the end, give an empty optional.
  EXPECT_EQ(input.FrameSeconds(2), 0.031);
  EXPECT_EQ(input.FrameSeconds(4), 0.0213);
  EXPECT_EQ(input.FrameSeconds(7), 0.5);
  EXPECT_FALSE(input.FrameSeconds(3).has_value());
  EXPECT_FALSE(input.FrameSeconds(8).has_value());
}

// Each drag within bounds, but together more events than a timeline may hold.
TEST(ScriptedInputFile, DragsBeyondTheEventLimitAreRefusedWhereTheLimitIsCrossed) {
  std::string text = R"({"events": [)";
  // A drag over frames 0 to 100000 makes 100001 events. Nine of them make 900009, which still fits
  // under a million; the tenth, at index 9, would bring the total to 1000010.
  for (int i = 0; i < 11; ++i) text += R"({"frames": [0, 100000], "pointer": "drag", "from": [0,0], "to": [1,1]},)";
  // The plain event closes the list, since each drag before it ends in a comma and JSON allows no
  // trailing one.
  text += R"({"frame": 1, "pointer": "down"}]})";
  auto problems = ScriptedInput::Read(text, "in.json", nullptr);
  ASSERT_FALSE(problems.empty());
  EXPECT_EQ(problems[0].id, ProblemId::OutOfRange);
  EXPECT_EQ(problems[0].path, "/events/9");
}

// Every kind of event counts towards the timeline's bound, not only drags: a file of a million
// and one moves (or of taps, key taps, axis ranges, frame steps, which make two or three events
// each) is refused at the event that crosses it.
TEST(ScriptedInputFile, EveryEventKindCountsTowardsTheLimit) {
  struct Case {
    const char* event;
    // How many timeline events one element of the file turns into.
    int perEvent;
  };
  for (const Case& c : {Case{R"({"frame":1,"pointer":"move","x":1,"y":2})", 1}, Case{R"({"frame":1,"pointer":"tap","x":1,"y":2})", 3},
                        Case{R"({"frame":1,"key":"A","action":"tap"})", 2},
                        Case{R"({"frames":[1,2],"axis":"Vertical","value":1})", 2}, Case{R"({"frame":1,"step":0.02})", 1}}) {
    // Integer division gives the right index even when the bound is not a multiple. For a tap,
    // 1000000 / 3 = 333333: elements 0 to 333332 make 999999 events, and element 333333 crosses.
    // For two events each, 500000 elements fill the bound exactly and index 500000 crosses.
    const std::size_t crossing = 1000000 / c.perEvent;  // the first element past the bound
    std::string text = R"({"events": [)";
    // Room for every element with its comma plus the surrounding brackets, so that a text of many
    // megabytes is not reallocated while it grows.
    text.reserve((crossing + 2) * (std::strlen(c.event) + 1) + 16);
    // Writes one element more than the crossing one, so that the single problem expected below
    // also shows that nothing is reported after the limit is hit.
    for (std::size_t i = 0; i <= crossing + 1; ++i) (text += c.event) += ',';
    // Turns the comma after the last element into the closing bracket.
    text.back() = ']';
    text += '}';
    auto problems = ScriptedInput::Read(text, "in.json", nullptr);
    ASSERT_EQ(problems.size(), 1u) << c.event;
    EXPECT_EQ(problems[0].id, ProblemId::OutOfRange) << c.event;
    EXPECT_EQ(problems[0].path, "/events/" + std::to_string(crossing)) << c.event;
    EXPECT_NE(problems[0].message.find("a timeline of over 1000000 events"), std::string::npos) << problems[0].message;
  }
}

// A file of nothing but broken events stops being listed after a thousand problems.
TEST(ScriptedInputFile, ProblemsStopBeingListedAfterAThousand) {
  std::string text = R"({"events": [)";
  for (int i = 0; i < 5000; ++i) text += R"({"frame":1,"key":"Nope","action":"down"},)";
  text.back() = ']';
  text += '}';
  auto problems = ScriptedInput::Read(text, "in.json", nullptr);
  // A thousand unknown keys from events 0 to 999, then one closing problem that says the checking
  // stopped and carries the path of the last event checked.
  ASSERT_EQ(problems.size(), 1001u);
  EXPECT_NE(problems.back().message.find("the events after this one were not checked"), std::string::npos);
  EXPECT_EQ(problems.back().path, "/events/999");
}

// Names echoed from the file never carry control characters into a terminal or a log.
TEST(ScriptedInputFile, EchoedNamesHaveTheirControlCharactersEscaped) {
  // In a raw string the escapes stay as written, so it is the JSON reader that turns them into
  // real control characters. Each event has one bad name, in turn a key, a key action, a pointer
  // action, an axis and a member name.
  auto problems = ScriptedInput::Read(R"({"events": [
      {"frame": 1, "key": "\u001b[2J\u0007Enter", "action": "down"},
      {"frame": 1, "key": "A", "action": "pre\nss"},
      {"frame": 1, "pointer": "pre\rss"},
      {"frame": 1, "axis": "Ju\tmp", "value": 1},
      {"frame": 1, "pointer": "down", "bu\u0000tton": 1}]})", "in.json", nullptr);
  ASSERT_EQ(problems.size(), 5u);
  for (const Problem& p : problems) {
    const std::string line = p.ToString();
    // The cast matters where char is signed: bytes of 0x80 and above would be negative there and
    // pass for control characters.
    EXPECT_EQ(std::find_if(line.begin(), line.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }),
              line.end())
        << line;
  }
  // The expected texts are raw strings too, so they match a visible backslash escape in the
  // message and not the character it stands for.
  EXPECT_NE(problems[0].message.find(R"(unknown key "\u001b[2J\u0007Enter")"), std::string::npos) << problems[0].message;
  EXPECT_NE(problems[1].message.find(R"("pre\nss")"), std::string::npos) << problems[1].message;
  EXPECT_NE(problems[3].message.find(R"("Ju\tmp")"), std::string::npos) << problems[3].message;
}

TEST(ScriptedInputFile, ReportsEveryProblemNotJustTheFirst) {
  // The middle event is valid and must add nothing, so the two problems carry the indices 0 and 2.
  auto problems = ScriptedInput::Read(R"({"events": [
      {"frame": 1, "key": "Nope", "action": "down"},
      {"frame": 2, "pointer": "down"},
      {"frame": "x", "pointer": "down"}]})", "in.json", nullptr);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].path, "/events/0/key");
  EXPECT_EQ(problems[1].path, "/events/2/frame");
  EXPECT_EQ(problems[1].ToString(),
            "in.json: /events/2/frame: expected a frame number (a whole number from 0), got \"x\"");
}

TEST(ScriptedInputFile, MissingFileNamesTheFile) {
  try {
    ScriptedInput::Load("/nonexistent/input.json");
    // Without this, a Load that returned normally would let the test pass.
    FAIL() << "expected a DataError";
  } catch (const DataError& e) {
    // Stops here if the list is empty, before the element accesses below.
    ASSERT_EQ(e.problems().size(), 1u);
    EXPECT_EQ(e.problems()[0].id, ProblemId::FileUnreadable);
    EXPECT_EQ(e.problems()[0].file, "/nonexistent/input.json");
  }
}

}  // namespace
}  // namespace engine
