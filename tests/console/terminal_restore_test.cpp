// The terminal backend on a pseudo-terminal: it gives the terminal back (termios settings,
// autowrap, cursor, main screen) however the program ends, refuses a non-terminal, and
// shows the size message until the window is large enough.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/terminal.h"

namespace sky::console {
namespace {

enum class Ending { kClose, kExit, kSigterm, kCtrlC, kUncaught, kUntilSignal };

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
    if (ending == Ending::kUntilSignal) {
      // Keys go on being read after a suspend; Alt-X ends the child normally.
      while (key != keys::Extended(keys::kAltX)) {
        const std::string next = console->WaitKey();
        if (next == keys::Extended(keys::kAltX)) ::_exit(0);
      }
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
  termios initial{};  // the settings as opened, before the child could change them

  // Opens a pseudo-terminal of the given size and starts the child on it. The child
  // starts with the signals in `ignored` ignored and every other at its default.
  void Start(Ending ending, unsigned short rows = 25, bool stdinNotATerminal = false,
             std::initializer_list<int> ignored = {}) {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = rows;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &ws), 0);
    initial = Settings();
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
      for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
      for (const int sig : ignored) ::signal(sig, SIG_IGN);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);  // the crash signals leave no core file behind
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

  void Send(const std::string& bytes) const {
    ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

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
    const termios before = pty.initial;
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

// Whether the output from `from` on gives the terminal back after the last frame.
bool GivenBackAfterTheLastFrame(const std::string& output) {
  const auto left = output.rfind(std::string(kLeaveProgramModes));
  return left != std::string::npos && left > output.rfind("\x1b[?1049h") && left > output.rfind("HELLO");
}

TEST(TerminalRestore, EveryDeadlySignalGivesTheTerminalBackAndStillEndsTheProcess) {
  std::vector<int> signals = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,  SIGBUS,       SIGFPE,
                              SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,  SIGSTKFLT,    SIGXCPU,
                              SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,  SIGPWR,  SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
  for (const int sig : signals) {
    SCOPED_TRACE(std::string(::strsignal(sig)) + " (" + std::to_string(sig) + ")");
    Pty pty;
    pty.Start(Ending::kUntilSignal);
    const termios before = pty.initial;
    ASSERT_TRUE(pty.ReadUntil("HELLO")) << pty.output;
    EXPECT_EQ(pty.Settings().c_lflag & (ICANON | ECHO), 0u);
    ::kill(pty.child, sig);
    const int status = pty.Finish();
    // The parent learns which signal it was, as if the program had no handler.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_TRUE(SameSettings(pty.Settings(), before));
    EXPECT_TRUE(GivenBackAfterTheLastFrame(pty.output)) << pty.output;
  }
}

TEST(TerminalRestore, SignalIgnoredAtStartStaysIgnored) {
  // As under nohup: a hang-up neither ends the program nor takes its terminal away.
  Pty pty;
  pty.Start(Ending::kUntilSignal, 25, false, {SIGHUP});
  ASSERT_TRUE(pty.ReadUntil("HELLO")) << pty.output;
  ::kill(pty.child, SIGHUP);
  pty.Send("\x1bx");
  const int status = pty.Finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(TerminalRestore, SuspendGivesTheTerminalBackAndContinueRepaints) {
  // The child leads its own session, with no shell to return to: the system does not
  // stop it, so the suspend shows as the terminal given back and taken again at once,
  // the whole display drawn anew, and keys read as before. (A real stop and fg are
  // walked end to end in tmux.)
  const struct {
    const char* name;
    int sig;
    bool givesBack;  // a continue alone takes the terminal again without giving it back
  } cases[] = {{"SIGTSTP", SIGTSTP, true}, {"SIGCONT", SIGCONT, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pty pty;
    pty.Start(Ending::kUntilSignal);
    const termios before = pty.initial;
    ASSERT_TRUE(pty.ReadUntil("\x1b[0;93;44mHELLO \xE2\x98\xBA")) << pty.output;
    pty.output.clear();
    ::kill(pty.child, c.sig);
    const std::string enter(kEnterProgramModes);
    ASSERT_TRUE(pty.ReadUntil(enter)) << pty.output;
    ASSERT_TRUE(pty.ReadUntil("HELLO")) << pty.output;
    const auto left = pty.output.find(std::string(kLeaveProgramModes));
    if (c.givesBack) {
      EXPECT_NE(left, std::string::npos) << pty.output;
      EXPECT_LT(left, pty.output.find(enter));
    } else {
      EXPECT_EQ(left, std::string::npos) << pty.output;
    }
    // Drawn whole: the screen cleared, then the text with its colours.
    EXPECT_LT(pty.output.find(enter), pty.output.find("\x1b[2J"));
    EXPECT_NE(pty.output.find("\x1b[0;93;44mHELLO"), std::string::npos) << pty.output;
    EXPECT_EQ(pty.Settings().c_lflag & (ICANON | ECHO), 0u);
    pty.Send("\x1bx");
    const int status = pty.Finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(SameSettings(pty.Settings(), before));
  }
}

}  // namespace
}  // namespace sky::console
