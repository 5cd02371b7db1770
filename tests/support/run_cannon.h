#pragma once
// Runs build/bin/cannon from the source tree as a user would, for the tests of the executable.

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace test_support {

struct CannonRun {
  int code = -1;    ///< exit code; -1 when it did not exit normally or could not start
  std::string out;  ///< standard output and standard error
};

/// `args` are appended to the command line as given (quote paths yourself).
inline CannonRun RunCannon(const std::string& args) {
  const std::string cmd =
      std::string("cd '") + CANNON_SOURCE_DIR + "' && '" + CANNON_BINARY_DIR + "/bin/cannon' " + args + " 2>&1";
  CannonRun r;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
  const int status = pclose(pipe);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace test_support
