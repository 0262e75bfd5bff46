// The terminal backend on a pseudo-terminal: it gives the terminal back (termios settings,
// autowrap, cursor, main screen) however the program ends, refuses a non-terminal, and
// shows the size message until the window is large enough.
#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

namespace sky::console {
namespace {

enum class Ending { kClose, kExit, kSigterm, kCtrlC, kUncaught };

void Throw() { throw std::runtime_error("boom"); }
// An exception nobody catches: std::terminate, as at the top of a program.
void ThrowThroughNoexcept() noexcept { Throw(); }

// Runs in the child, on the pseudo-terminal. Never returns.
[[noreturn]] void Child(Ending ending) {
  {
    std::string error;
    auto console = TerminalConsole::Open(error);
    if (!console) {
      const std::string text = "OPEN FAILED: " + error + "\n";
      (void)!::write(2, text.data(), text.size());
      ::_exit(3);
    }
    console->display().SetColour(14, 1);
    console->display().Print("HELLO \x01");
    const std::string key = console->WaitKey();  // presents first
    if (ending == Ending::kExit) std::exit(key == keys::Extended(keys::kAltX) ? 0 : 4);
    if (ending == Ending::kUncaught) {
      ThrowThroughNoexcept();
    }
    if (ending == Ending::kSigterm || ending == Ending::kCtrlC) {
      for (;;) console->WaitKey();  // until the signal ends it
    }
    if (key != keys::Extended(keys::kAltX)) ::_exit(4);
  }  // the destructor gives the terminal back
  ::_exit(0);
}

struct Pty {
  int master = -1;
  int slave = -1;
  pid_t child = -1;
  std::string output;

  // Opens a pseudo-terminal of the given size and starts the child on it.
  void Start(Ending ending, unsigned short rows = 25, bool stdinNotATerminal = false) {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = rows;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &ws), 0);
    child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(master);
      ::setsid();
      ::ioctl(slave, TIOCSCTTY, 0);
      ::dup2(slave, 0);
      ::dup2(slave, 1);
      ::dup2(slave, 2);
      if (stdinNotATerminal) {
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
      }
      Child(ending);
    }
  }

  termios Settings() const {
    termios t{};
    ::tcgetattr(slave, &t);
    return t;
  }

  // Reads the child's output until it contains `needle` (true) or 10 s pass (false).
  bool ReadUntil(const std::string& needle) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (output.find(needle) == std::string::npos) {
      if (std::chrono::steady_clock::now() > until) return false;
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) return output.find(needle) != std::string::npos;
      output.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }

  void Send(const std::string& bytes) const { ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

  // Waits for the child to end and collects what it wrote last.
  int Finish() {
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (::waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        break;
      }
      Drain();
    }
    Drain();
    return status;
  }

  // Collects what the pty holds now.
  void Drain() {
    for (;;) {  // whatever is left in the pty
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) break;
      char buffer[4096];
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      output.append(buffer, static_cast<std::size_t>(n));
    }
  }

  ~Pty() {
    if (master >= 0) ::close(master);
    if (slave >= 0) ::close(slave);
  }
};

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST(TerminalRestore, EveryWayOutGivesTheTerminalBack) {
  const struct {
    const char* name;
    Ending ending;
    std::string keys;
    int signal;  // the signal that should end the child, or 0 for exit status 0
  } cases[] = {
      {"Close by destructor", Ending::kClose, "\x1bx", 0},
      {"exit()", Ending::kExit, "\x1bX", 0},
      {"SIGTERM", Ending::kSigterm, "", SIGTERM},
      {"Ctrl-C", Ending::kCtrlC, "a\x03", SIGINT},
      {"uncaught exception", Ending::kUncaught, "z", SIGABRT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pty pty;
    pty.Start(c.ending);
    const termios before = pty.Settings();
    // The display is up (CP437 1 shows as a smiling face) and the terminal is raw.
    ASSERT_TRUE(pty.ReadUntil("HELLO \xE2\x98\xBA")) << pty.output;
    EXPECT_NE(pty.output.find("\x1b[?1049h\x1b[?7l"), std::string::npos);
    EXPECT_NE(pty.output.find("\x1b[0;93;44mHELLO"), std::string::npos);
    EXPECT_EQ(pty.Settings().c_lflag & (ICANON | ECHO), 0u);
    EXPECT_NE(pty.Settings().c_lflag & ISIG, 0u);
    if (c.ending == Ending::kSigterm) {
      ::kill(pty.child, SIGTERM);
    } else {
      pty.Send(c.keys);
    }
    const int status = pty.Finish();
    if (c.signal == 0) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << pty.output;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
    }
    EXPECT_TRUE(SameSettings(pty.Settings(), before));
    // Autowrap, colours, cursor and the main screen come back, after the last frame.
    const auto left = pty.output.rfind(std::string(kLeaveProgramModes));
    ASSERT_NE(left, std::string::npos) << pty.output;
    EXPECT_GT(left, pty.output.rfind("\x1b[?1049h"));
    EXPECT_GT(left, pty.output.rfind("HELLO"));
  }
}

TEST(TerminalRestore, InputThatIsNotATerminalIsRefused) {
  Pty pty;
  pty.Start(Ending::kClose, 25, /*stdinNotATerminal=*/true);
  const int status = pty.Finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
  EXPECT_NE(pty.output.find("OPEN FAILED: standard input is not a terminal"), std::string::npos) << pty.output;
  EXPECT_EQ(pty.output.find("\x1b["), std::string::npos) << "no escape codes when there is no terminal";
}

TEST(TerminalRestore, SmallWindowShowsWhatToDoUntilItGrows) {
  Pty pty;
  pty.Start(Ending::kClose, 24);
  ASSERT_TRUE(pty.ReadUntil("-y 25")) << pty.output;
  EXPECT_NE(pty.output.find("This window is 80x24; Skymerion I needs at least 80x25."), std::string::npos)
      << pty.output;
  EXPECT_NE(pty.output.find("tmux resize-window -x 80 -y 25"), std::string::npos);
  EXPECT_EQ(pty.output.find("HELLO"), std::string::npos);
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  ASSERT_EQ(::ioctl(pty.master, TIOCSWINSZ, &ws), 0);  // the child gets SIGWINCH
  ASSERT_TRUE(pty.ReadUntil("HELLO")) << pty.output;
  pty.Send("\x1bx");
  const int status = pty.Finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace sky::console
