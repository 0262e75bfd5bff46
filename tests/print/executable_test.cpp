// The installed program itself: its exit statuses and streams, run through the shell
// from an empty directory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string kTool = std::string(SKY_BINARY_DIR) + "/app/print/skymerion-print";

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Result {
  int status;
  std::string out, err;
};

// Runs the program with `args` from an empty directory of its own (no skdata there).
Result RunProgram(const std::string& args, const std::string& stdoutTarget = "") {
  // Each test in its own directory: ctest runs them side by side.
  const std::string dir =
      ::testing::TempDir() + "print-exe-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
  const std::string out = dir + "out", err = dir + "err";
  const std::string command = "mkdir -p '" + dir + "' && cd '" + dir + "' && '" + kTool + "' " + args + " >" +
                              (stdoutTarget.empty() ? out : stdoutTarget) + " 2>" + err;
  const int raw = std::system(command.c_str());
  Result r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
  std::remove(out.c_str());
  std::remove(err.c_str());
  return r;
}

TEST(PrintExecutable, PagesOnStandardOutput) {
  const auto r = RunProgram("--zone 2 --time 9.30 --date 19/4/1990 --lat 40.4 --long 80");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, Slurp(std::string(SKY_SOURCE_DIR) + "/tests/reference/pittsburgh-1990-04-19.pages"));
}

TEST(PrintExecutable, BadInputIsStatus2) {
  const auto r = RunProgram("--zone 0 --time 9.30 --date 19/4/1990 --lat 40.4 --long 80");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "skymerion-print: zone \"0\" (from --zone) is out of range; the zone must be 1 to 9 "
            "(1 GMT, 2 EST, 3 EDT, 4 CST, 5 CDT, 6 MST, 7 MDT, 8 PST, 9 PDT)\n");
  const auto none = RunProgram("--format csv");
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("no observation"), std::string::npos);
}

// The output fails at the last flush (a short text) or in the middle (a long series,
// past the output buffer); either way the message gives the system's reason.
TEST(PrintExecutable, FailedOutputIsStatus1) {
  const std::string because = std::string("cannot write the output: ") + std::strerror(ENOSPC) + "\n";
  for (const char* args :
       {"--zone 2 --time 9.30 --date 19/4/1990 --lat 40.4 --long 80",
        "--zone 2 --time 9.30 --date 19/4/1990 --lat 40.4 --long 80 --until 21/4/1990", "--help", "--version"}) {
    const auto r = RunProgram(args, "/dev/full");
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(r.err, "skymerion-print: " + because) << args;
  }
}

}  // namespace
