// A damaged save file's error names the file and, when known, the byte where reading failed.

#include "template/savable/save_file_error.h"

#include <gtest/gtest.h>

namespace {

TEST(SaveFileError, NamesTheFileAndTheByteFromTheFirstByteOn) {
  EXPECT_STREQ(SaveFileError("save.dat", 0, "bad magic").what(), "SAVE: [save.dat] byte 0: bad magic");
  EXPECT_STREQ(SaveFileError("save.dat", 17, "string runs past the end").what(),
               "SAVE: [save.dat] byte 17: string runs past the end");
  EXPECT_STREQ(SaveFileError("save.dat", -1, "cannot be read").what(), "SAVE: [save.dat] cannot be read");
  EXPECT_EQ(SaveFileError("save.dat", 0, "bad magic").Detail(), "bad magic");
}

}  // namespace
