// The installed program itself: its exit statuses and streams, run through the shell
// from an empty directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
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

// The system's zone given as a path (TZ=:/etc/localtime, as many systems set it) is read
// as the zone file it is, with or without a database beside it.
TEST(PrintExecutable, TheSystemsZoneAsAPathGivesNow) {
  if (::access("/etc/localtime", R_OK) != 0) GTEST_SKIP() << "this system has no /etc/localtime";
  for (const char* env : {"TZ=:/etc/localtime", "TZ=/etc/localtime", "TZDIR=/nonexistent TZ=:/etc/localtime"}) {
    SCOPED_TRACE(env);
    const int raw = std::system(
        (std::string("env ") + env + " '" + kTool + "' --now --lat 50 --long -10 --format csv >/dev/null").c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
  }
}

// Anyone who may read skdata may lock it for ever: the tool waits a stated few seconds,
// then ends with one line saying so, not with a silent hang.
TEST(PrintExecutable, ADataFileLockedForEverIsOneLineNotAHang) {
  const std::string dir = ::testing::TempDir() + "print-exe-locked/";
  ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
  std::ofstream(dir + "skdata", std::ios::binary) << "2\r\n9.30\r\n19\r\n4\r\n1990\r\n40.4\r\n80\r\n";
  const int held = ::open((dir + "skdata").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const auto start = std::chrono::steady_clock::now();
  const int raw = std::system(("cd '" + dir + "' && '" + kTool + "' --option 2 >out 2>err").c_str());
  const auto took = std::chrono::steady_clock::now() - start;
  ::close(held);
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) != 0) << raw;
  EXPECT_LT(took, std::chrono::seconds(10));
  EXPECT_GE(took, std::chrono::seconds(3));
  EXPECT_EQ(Slurp(dir + "out"), "");
  EXPECT_EQ(Slurp(dir + "err"),
            "skymerion-print: no observation: skdata: another program holds its lock (waited 3 s); "
            "end that program, or try again\n");
}

}  // namespace
