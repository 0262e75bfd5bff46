// Every program's --help and --version when standard output cannot take them: a full
// device or a closed descriptor is one line on standard error and a failing status, not
// a silent success.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ProgramOutput, HelpAndVersionThatCannotBeWrittenFail) {
  const std::string bin = SKY_BINARY_DIR;
  const struct {
    const char* name;
    std::string path;
  } programs[] = {{"skymerion", bin + "/run/skymerion"},
                  {"skymerion-print", bin + "/app/print/skymerion-print"},
                  {"sky-slbc", bin + "/tools/sky-slbc"},
                  {"sky-slbdump", bin + "/tools/sky-slbdump"}};
  const struct {
    const char* redirection;
    int status;          // 0: written
    const char* reason;  // of the one line on standard error
  } outputs[] = {
      {">/dev/null", 0, nullptr}, {">/dev/full", 1, std::strerror(ENOSPC)}, {">&-", 1, std::strerror(EBADF)}};
  const std::string err = ::testing::TempDir() + "program-output-err";
  for (const auto& program : programs) {
    for (const char* option : {"--help", "--version"}) {
      for (const auto& output : outputs) {
        SCOPED_TRACE(std::string(program.name) + " " + option + " " + output.redirection);
        const int raw =
            std::system(("'" + program.path + "' " + option + " " + output.redirection + " 2>'" + err + "'").c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), output.status);
        EXPECT_EQ(Slurp(err), output.reason == nullptr
                                  ? std::string()
                                  : std::string(program.name) + ": cannot write the output: " + output.reason + "\n");
      }
    }
  }
  std::remove(err.c_str());
}

}  // namespace
