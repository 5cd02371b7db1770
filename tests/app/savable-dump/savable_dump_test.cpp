// savable-dump, run as a program: JSON out, JSON in, and its one-line errors.

#include <gtest/gtest.h>

#include <ostream>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/data_folder.h"
#include "template/savable/local_file_interface.h"
#include "template/savable/savable_api.h"
#include "tests/template/savable/savable_test_support.h"

namespace {

// Drives savable-dump through the shell and checks its exit code, its output and its error text
// separately. Tool puts the given input in a file, redirects all three standard streams to files
// in the fixture's directory and reads the results back. Several tests use SavableAPI as the
// second party: it writes a store for the tool to dump, or reads one the tool has written, so the
// two must agree on the format. The malformed JSON cases share one parameterised test.
struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class SavableDump : public testing::Test {
 protected:
  savable_test::TempDir dir;

  // Each call overwrites stdin.json, out.txt and err.txt, so calls must follow one another; the
  // returned ToolRun holds its own copies of the text. Without an input argument the tool reads an
  // empty standard input.
  ToolRun Tool(const std::string& args, const std::string& input = "") {
    const std::string in = dir.File("stdin.json");
    std::ofstream(in, std::ios::binary) << input;
    const std::string command = std::string(CANNON_BINARY_DIR) + "/bin/savable-dump " + args + " <" + in + " >" +
                                dir.File("out.txt") + " 2>" + dir.File("err.txt");
    const int status = std::system(command.c_str());
    return ToolRun{WEXITSTATUS(status), Slurp(dir.File("out.txt")), Slurp(dir.File("err.txt"))};
  }
  std::string Path(const char* name) { return dir.File(name); }
};

// The dump of a store without entries, with all seven tables in their output order. It also serves
// as valid input for --write.
const char* const kEmpty = R"({"ints":[],"uints":[],"longs":[],"ulongs":[],"floats":[],"doubles":[],"strings":[]})";

}  // namespace

TEST_F(SavableDump, PrintsTheTablesOfAStoreInFileOrder) {
  LocalFileInterface file;
  {
    // The inner block ends the store's life before the tool opens the same file.
    SavableAPI store({Path("a.bin")}, file);
    // The string is saved first but printed last, because the order of the tables is fixed. Within
    // a table the order of saving holds: id 7 is printed before id 1.
    store.SaveString(3, "abc");
    store.SaveInt(7, 42);
    store.SaveInt(1, -1);
    // Id 2 is used for a float and a double without a clash, since ids count per table. Both
    // values print as 0.1: the float is not widened to 0.10000000149011612 first.
    store.SaveFloat(2, 0.1f);
    store.SaveDouble(2, 0.1);
    // This value is above 2^53, so a detour through a double would change its last digits.
    store.SaveULong(9, UINT64_MAX);
  }
  const ToolRun run = Tool(Path("a.bin"));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            R"({"ints":[{"id":7,"value":42},{"id":1,"value":-1}],"uints":[],"longs":[],)"
            R"("ulongs":[{"id":9,"value":18446744073709551615}],"floats":[{"id":2,"value":0.1}],)"
            R"("doubles":[{"id":2,"value":0.1}],"strings":[{"id":3,"value":"abc"}]})"
            "\n");
}

// What --write writes, the dump prints back unchanged, and the bytes are the store's own.
TEST_F(SavableDump, WriteThenDumpRoundTrips) {
  // Values at the edges of their types: the largest uint, the smallest long, negative zero, the
  // smallest and largest floats, the smallest double, and 16777216, which is 2^24, where floats
  // stop covering each whole number. NaN and -Infinity are strings because JSON has no number for
  // them.
  const std::string json =
      R"({"ints":[{"id":7,"value":42}],"uints":[{"id":0,"value":4294967295}],)"
      R"("longs":[{"id":2,"value":-9223372036854775808}],"ulongs":[],)"
      R"("floats":[{"id":1,"value":0.1},{"id":2,"value":-0.0},{"id":3,"value":1e-45},{"id":4,"value":3.4028235e+38},)"
      R"({"id":5,"value":"NaN"},{"id":6,"value":"-Infinity"},{"id":7,"value":16777216}],)"
      R"("doubles":[{"id":1,"value":0.30000000000000004},{"id":2,"value":5e-324}],)"
      R"("strings":[{"id":3,"value":"abc"},{"id":4,"value":"line\nbreak \"quoted\" )" "\xC3\xA9" R"("}]})";
  const ToolRun write = Tool("--write " + Path("b.bin"), json);
  ASSERT_EQ(write.exitCode, 0) << write.err;
  const ToolRun dump = Tool(Path("b.bin"));
  // Comparing text rather than parsed values also pins down table order, number formatting and
  // string escaping.
  EXPECT_EQ(dump.out, json + "\n");

  LocalFileInterface file;
  SavableAPI store({Path("b.bin")}, file);
  // The expected number is the float nearest to 0.1, written as a double.
  EXPECT_EQ(store.GetFloat(1), 0.10000000149011612);
  EXPECT_EQ(store.GetLong(2), INT64_MIN);
  EXPECT_EQ(store.GetString(4), "line\nbreak \"quoted\" \xC3\xA9");
}

TEST_F(SavableDump, EmptyStoreFileAndMissingTablesInJson) {
  ASSERT_EQ(Tool("--write " + Path("c.bin"), "{}").exitCode, 0);
  // An empty store is not an empty file: it is 256 zero bytes, which the dump reads back as seven
  // tables without entries.
  EXPECT_EQ(Slurp(Path("c.bin")), std::string(256, '\0'));
  EXPECT_EQ(Tool(Path("c.bin")).out, std::string(kEmpty) + "\n");
}

// name becomes the test's suffix, and place is what the error has to point at: a byte position
// when the parser stops, otherwise the JSON path of the refused value.
struct BadJsonCase {
  const char* name;
  const char* json;
  const char* place;
};
// gtest finds this function by argument-dependent lookup and prints the name; without it, a
// failure would show the struct as raw bytes.
void PrintTo(const BadJsonCase& c, std::ostream* os) { *os << c.name; }

class SavableDumpBadJson : public SavableDump, public testing::WithParamInterface<BadJsonCase> {};

TEST_P(SavableDumpBadJson, FailsWithOneLineNamingThePlaceAndWritesNothing) {
  const ToolRun run = Tool("--write " + Path("d.bin"), GetParam().json);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find(std::string("[<stdin>] ") + GetParam().place + ":"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  // Nothing creates d.bin beforehand, so its absence shows that a refused input leaves no partial
  // store.
  EXPECT_FALSE(std::filesystem::exists(Path("d.bin")));
}

// Byte positions count from 1. The Syntax text is 26 characters long, so the error is at byte 27,
// just past its end; in NumberBeyondDouble byte 29 is where 1e400 begins. Other values lie just
// over a limit: 2147483648 is one above the largest int and 65536 one above the largest 16-bit id,
// while 1e39 fits a double but not a float. For a duplicate id the second entry is named.
INSTANTIATE_TEST_SUITE_P(
    Cases, SavableDumpBadJson,
    testing::Values(BadJsonCase{"Syntax", R"({"ints":[{"id":7,"value":4)", "byte 27"},
                    // Found by fuzzing: a number beyond the double range escaped as an exception.
                    BadJsonCase{"NumberBeyondDouble", R"({"doubles":[{"id":1,"value":1e400}]})", "byte 29"},
                    BadJsonCase{"UnknownTable", R"({"intz":[]})", "/intz"},
                    BadJsonCase{"IntOutOfRange", R"({"ints":[{"id":1,"value":2147483648}]})", "/ints/0/value"},
                    BadJsonCase{"NegativeUnsigned", R"({"uints":[{"id":1,"value":-1}]})", "/uints/0/value"},
                    BadJsonCase{"IdOutOfRange", R"({"longs":[{"id":65536,"value":1}]})", "/longs/0/id"},
                    BadJsonCase{"DuplicateId", R"({"ints":[{"id":1,"value":1},{"id":1,"value":2}]})", "/ints/1/id"},
                    BadJsonCase{"FloatOutOfRange", R"({"floats":[{"id":1,"value":1e39}]})", "/floats/0/value"},
                    BadJsonCase{"StringNotText", R"({"strings":[{"id":1,"value":5}]})", "/strings/0/value"},
                    BadJsonCase{"ExtraField", R"({"ints":[{"id":1,"value":1,"note":""}]})", "/ints/0/note"},
                    BadJsonCase{"TableNotArray", R"({"doubles":{}})", "/doubles"}),
    [](const testing::TestParamInfo<BadJsonCase>& info) { return info.param.name; });

TEST_F(SavableDump, DamagedFileFailsNamingTheFileAndOffset) {
  // Six empty tables take two bytes each, which fills bytes 0 to 11. The next two bytes announce
  // one string, so its entry starts at byte 14, the offset in the error, and the file ends before
  // that entry is complete. The explicit length 4 is needed because the literal contains a zero
  // byte.
  std::ofstream(Path("e.bin"), std::ios::binary) << std::string(12, '\0') << std::string("\x01\x00\x09\x61", 4);
  const ToolRun run = Tool(Path("e.bin"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("[" + Path("e.bin") + "] byte 14:"), std::string::npos) << run.err;
  EXPECT_TRUE(run.out.empty());
}

TEST_F(SavableDump, TruncatedFileDumpsWhatTheStoreReadsAndWarns) {
  // One int is announced and its id, 0x2a or 42, is present, but the file ends before the value.
  // Unlike the broken string above, this is no failure: the value reads as 0, the exit code stays
  // 0 and a warning names the offset.
  std::ofstream(Path("f.bin"), std::ios::binary) << std::string("\x01\x00\x2a\x00", 4);
  const ToolRun run = Tool(Path("f.bin"));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out,
            R"({"ints":[{"id":42,"value":0}],"uints":[],"longs":[],"ulongs":[],"floats":[],"doubles":[],"strings":[]})"
            "\n");
  EXPECT_NE(run.err.find("byte 2"), std::string::npos) << run.err;
}

TEST_F(SavableDump, MissingFileIsAnError) {
  const ToolRun run = Tool(Path("none.bin"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("no such file"), std::string::npos);
}

TEST_F(SavableDump, StringThatIsNotUtf8IsShownReplacedWithAWarning) {
  LocalFileInterface file;
  {
    SavableAPI store({Path("g.bin")}, file);
    // The literal is split because b is a hex digit and would otherwise be taken into the \xFF
    // escape.
    store.SaveString(5, "a\xFF" "b");
  }
  const ToolRun run = Tool(Path("g.bin"));
  EXPECT_EQ(run.exitCode, 0);
  // The three bytes EF BF BD are U+FFFD, the Unicode replacement character, standing in for the
  // single byte FF.
  EXPECT_NE(run.out.find(R"({"id":5,"value":"a)" "\xEF\xBF\xBD" R"(b"})"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("string id 5 is not valid UTF-8"), std::string::npos) << run.err;
}

// A full table (the format's 65,535 entries) and a long string go through --write from standard
// input: no limit below the format's own.
TEST_F(SavableDump, WriteTakesAFullTableAndALongStringFromStandardInput) {
  std::string json = R"({"ints":[)";
  // Ids run from 0 to 65534, and each value is the negated id, so a lookup that returned the wrong
  // entry would show.
  for (int i = 0; i < 65535; ++i) json += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + R"(,"value":)" + std::to_string(-i) + "}";
  const std::string longText(70u << 20, 'x');  // over the 64 MiB limit of the game's own JSON files
  json += R"(],"strings":[{"id":1,"value":")" + longText + R"("}]})";
  const ToolRun w = Tool("--write " + Path("full.bin"), json);
  ASSERT_EQ(w.exitCode, 0) << w.err;
  LocalFileInterface file;
  SavableAPI store({Path("full.bin")}, file);
  EXPECT_EQ(store.GetInt(65534), -65534);
  EXPECT_EQ(store.GetInt(0), 0);
  EXPECT_EQ(store.GetString(1).size(), longText.size());
}

// In a game's data folder (it has the lock file) --write waits for no one: while a copy of the
// game holds the folder it refuses and writes nothing; once the folder is free it writes.
TEST_F(SavableDump, WriteRefusesAFolderARunningGameHolds) {
  std::string lockError;
  // Held by the test process itself while the tool runs as a child. The pointer lets the test give
  // up the lock halfway, with reset(), and try the same command again.
  auto game = std::make_unique<engine::DataFolderLock>(dir.Path().string(), &lockError);
  ASSERT_EQ(game->state(), engine::DataFolderLock::State::Held) << lockError;
  const ToolRun refused = Tool("--write " + Path("save.bin"), kEmpty);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("is in use by a running copy of the game; " + Path("save.bin") + " was not written"),
            std::string::npos)
      << refused.err;
  EXPECT_FALSE(std::filesystem::exists(Path("save.bin")));
  game.reset();
  const ToolRun written = Tool("--write " + Path("save.bin"), kEmpty);
  EXPECT_EQ(written.exitCode, 0) << written.err;
  EXPECT_TRUE(std::filesystem::exists(Path("save.bin")));
}
