// Terminal console: raw mode, the alternate screen, frame differences, key decoding, the
// steady clock, and giving the terminal back on every way out.
#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "console/cp437.h"
#include "console/posix_io.h"

namespace sky::console {

// ---------------------------------------------------------------------------------------
// SteadyClock

namespace {
constexpr std::uint64_t kNanosPerTenSeconds = 10'000'000'000ULL;  // 182 ticks
constexpr std::uint64_t kTicksPerTenSeconds = 182;
}  // namespace

SteadyClock::SteadyClock(std::function<void()> beforeWait)
    : beforeWait_(std::move(beforeWait)), start_(std::chrono::steady_clock::now()) {}

std::uint64_t SteadyClock::TickCount() const {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_);
  return static_cast<std::uint64_t>(ns.count()) * kTicksPerTenSeconds / kNanosPerTenSeconds;
}

std::uint32_t SteadyClock::Ticks() { return static_cast<std::uint32_t>(TickCount()); }

void SteadyClock::WaitTicks(int n) {
  if (n <= 0) return;
  if (beforeWait_) beforeWait_();
  const std::uint64_t target = TickCount() + static_cast<std::uint64_t>(n);
  // The moment the counter reaches the target tick.
  const auto at = start_ + std::chrono::nanoseconds(static_cast<std::int64_t>(
                               (target * kNanosPerTenSeconds + kTicksPerTenSeconds - 1) / kTicksPerTenSeconds));
  while (TickCount() < target) std::this_thread::sleep_until(at);
}

std::uint32_t SteadyClock::CalibrateFineDelay() {
  WaitTicks(2);
  return kNominalCalibration;
}

void SteadyClock::FineDelay(int n, std::uint32_t /*calibration*/) {
  if (n <= 0) return;
  if (beforeWait_) beforeWait_();
  // One unit is 1/44 of a tick: 10 s / (182 * 44).
  const auto ns = static_cast<std::uint64_t>(n) * kNanosPerTenSeconds / (kTicksPerTenSeconds * 44);
  std::this_thread::sleep_for(std::chrono::nanoseconds(static_cast<std::int64_t>(ns)));
}

// ---------------------------------------------------------------------------------------
// What a signal handler needs to give the terminal back and to take it again. Only
// async-signal-safe calls (write, tcgetattr, tcsetattr, tcgetpgrp, sigaction, sigprocmask,
// raise) touch it from a handler.

namespace {

// Every signal whose default action ends the process: the terminal is given back first,
// then the signal ends the process as it would have, so that the parent learns which.
std::vector<int> EndingSignals() {
  std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                              SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                              SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS};
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) signals.push_back(sig);
  return signals;
}

struct Saved {
  volatile sig_atomic_t active = 0;    // the terminal is in the program's modes now
  volatile sig_atomic_t owned = 0;     // a console is open: the terminal is taken again after a stop
  volatile sig_atomic_t stopping = 0;  // the suspend handler is stopping the process
  int in = -1;
  int out = -1;
  int wake[2] = {-1, -1};  // a byte here wakes the wait for a key: repaint, the size changed
  termios cooked{};
  std::array<struct sigaction, NSIG> previous{};
  std::array<bool, NSIG> handled{};
  std::terminate_handler previousTerminate = nullptr;
  TerminalConsole* console = nullptr;
  bool keepDisplay = false;
};

Saved g_saved;
volatile sig_atomic_t g_resized = 0;
bool g_atexitRegistered = false;

// Raw input, but Ctrl-C still interrupts and the terminal's suspend key (Ctrl-Z) still
// suspends, both through handlers that give the terminal back first; Ctrl-\ is a plain key.
termios RawFrom(const termios& cooked) {
  termios raw = cooked;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  return raw;
}

void Wake() {
  if (g_saved.wake[1] >= 0) {
    const char byte = 1;
    (void)!::write(g_saved.wake[1], &byte, 1);
  }
}

// Gives the terminal back; safe in a signal handler.
void RestoreNow() {
  if (!g_saved.active) return;
  g_saved.active = 0;
  WriteAll(g_saved.out, kLeaveProgramModes);
  ::tcsetattr(g_saved.in, TCSANOW, &g_saved.cooked);
}

// Takes the terminal (again) for the open console: raw mode and the program's screen,
// which the next Present draws whole. Settings the user made while the program was
// stopped are what it gives back at the end. Not while the program runs in the
// background: it then waits until it is brought to the front. Safe in a signal handler.
void TakeNow() {
  if (!g_saved.owned || ::tcgetpgrp(g_saved.in) != ::getpgrp()) return;
  if (!g_saved.active) ::tcgetattr(g_saved.in, &g_saved.cooked);
  const termios raw = RawFrom(g_saved.cooked);
  g_saved.active = 1;
  WriteAll(g_saved.out, kEnterProgramModes);
  ::tcsetattr(g_saved.in, TCSANOW, &raw);
  g_resized = 1;
  Wake();
}

extern "C" void OnEndingSignal(int sig) {
  RestoreNow();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(sig, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);  // the default action: the process ends here
}

// Ctrl-Z or kill -TSTP: the terminal is given back and the process stops as it would
// have; when it is continued it takes the terminal again.
extern "C" void OnSuspend(int) {
  const int saved = errno;
  RestoreNow();
  struct sigaction fallback {
  }, ours{};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(SIGTSTP, &fallback, &ours);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  g_saved.stopping = 1;
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(SIGTSTP);  // stopped here; a process with no shell to return to goes straight on
  g_saved.stopping = 0;
  ::sigaction(SIGTSTP, &ours, nullptr);
  TakeNow();
  errno = saved;
}

// A continue after a stop the program did not see coming (SIGSTOP): the shell may have
// reset the terminal meanwhile, so it is taken again and drawn whole.
extern "C" void OnContinue(int) {
  const int saved = errno;
  if (!g_saved.stopping) TakeNow();
  errno = saved;
}

extern "C" void OnResize(int) {
  const int saved = errno;
  g_resized = 1;
  Wake();
  errno = saved;
}

// Holds off a suspend or continue while the program itself changes the terminal, so that
// a frame is never cut in two by the modes of the shell.
class JobSignalsHeld {
 public:
  JobSignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigaddset(&set, SIGCONT);
    ::sigprocmask(SIG_BLOCK, &set, &previous_);
  }
  ~JobSignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  JobSignalsHeld(const JobSignalsHeld&) = delete;
  JobSignalsHeld& operator=(const JobSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

void Install(int sig, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  ::sigaction(sig, &action, &g_saved.previous[static_cast<std::size_t>(sig)]);
  g_saved.handled[static_cast<std::size_t>(sig)] = true;
}

void OnTerminate() {
  RestoreNow();
  if (g_saved.previousTerminate) g_saved.previousTerminate();
  std::abort();
}

void AtExit() {
  if (g_saved.console) g_saved.console->Close();
  RestoreNow();
}

Millis NowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Text broken into lines of at most `width` characters at blanks; a paragraph's indent
// is kept where it fits.
std::vector<std::string> WrapWords(const std::string& text, int width) {
  std::vector<std::string> lines;
  const auto w = static_cast<std::size_t>(std::max(width, 1));
  std::istringstream paragraphs(text);
  std::string paragraph;
  while (std::getline(paragraphs, paragraph)) {
    const std::string indent(std::min(paragraph.find_first_not_of(' '), w / 2), ' ');
    std::istringstream words(paragraph);
    std::string word, line;
    while (words >> word) {
      while (word.size() > w) {  // a word wider than the window is cut
        if (!line.empty()) lines.push_back(std::exchange(line, {}));
        lines.push_back(word.substr(0, w));
        word.erase(0, w);
      }
      if (line.empty()) {
        line = indent.size() + word.size() <= w ? indent + word : word;
      } else if (line.size() + 1 + word.size() <= w) {
        line += ' ' + word;
      } else {
        lines.push_back(std::exchange(line, word));
      }
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TerminalConsole

std::unique_ptr<TerminalConsole> TerminalConsole::Open(std::string& error) {
  const int in = STDIN_FILENO, out = STDOUT_FILENO;
  if (!::isatty(in)) {
    error = "standard input is not a terminal; start the program in a terminal window";
    return nullptr;
  }
  if (!::isatty(out)) {
    error = "standard output is not a terminal; start the program in a terminal window";
    return nullptr;
  }
  if (g_saved.console != nullptr) {
    error = "the terminal is already in use by this program";
    return nullptr;
  }
  if (::tcgetattr(in, &g_saved.cooked) != 0) {
    error = "the terminal's settings cannot be read";
    return nullptr;
  }
  auto console = std::unique_ptr<TerminalConsole>(new TerminalConsole(in, out));
  // A terminal that refuses raw mode would deliver keys only after Enter: say so rather
  // than show a form that cannot be used. The destructor gives the terminal back.
  termios now{};
  if (::tcgetattr(in, &now) != 0 || (now.c_lflag & ICANON) != 0) {
    error = "the terminal cannot be switched to single-key input";
    return nullptr;
  }
  return console;
}

TerminalConsole::TerminalConsole(int in, int out) : in_(in), out_(out), clock_([this] { Present(); }) {
  g_saved.in = in;
  g_saved.out = out;
  g_saved.console = this;
  g_saved.keepDisplay = false;
  if (::pipe2(g_saved.wake, O_NONBLOCK | O_CLOEXEC) != 0) g_saved.wake[0] = g_saved.wake[1] = -1;

  // A signal ignored when the program started (nohup, a background job of a script)
  // stays ignored.
  g_saved.handled.fill(false);
  for (const int sig : EndingSignals()) {
    struct sigaction now {};
    if (::sigaction(sig, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) Install(sig, OnEndingSignal);
  }
  struct sigaction now {};
  if (::sigaction(SIGTSTP, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) Install(SIGTSTP, OnSuspend);
  Install(SIGCONT, OnContinue, SA_RESTART);
  Install(SIGWINCH, OnResize, SA_RESTART);
  g_saved.previousTerminate = std::set_terminate(OnTerminate);
  if (!g_atexitRegistered) {
    std::atexit(AtExit);
    g_atexitRegistered = true;
  }

  const termios raw = RawFrom(g_saved.cooked);
  const JobSignalsHeld held;
  g_saved.owned = 1;
  g_saved.active = 1;
  WriteAll(out_, kEnterProgramModes);
  ::tcsetattr(in_, TCSANOW, &raw);
  g_resized = 1;  // the first Present reads the size
}

TerminalConsole::~TerminalConsole() { Close(); }

void TerminalConsole::KeepDisplayOnExit(bool keep) { g_saved.keepDisplay = keep; }

void TerminalConsole::Close() {
  if (!open_) return;
  open_ = false;
  {
    const JobSignalsHeld held;
    g_saved.owned = 0;
    RestoreNow();
  }
  if (g_saved.keepDisplay) {
    // The display's text, without its blank rows above and below, on the main screen.
    int first = 1, last = display_.rows();
    auto blank = [&](int r) { return display_.RowText(r).find_first_not_of(' ') == std::string::npos; };
    while (first <= last && blank(first)) ++first;
    while (last >= first && blank(last)) --last;
    std::string text;
    for (int r = first; r <= last; ++r) {
      std::string row = display_.RowText(r);
      row.erase(row.find_last_not_of(' ') + 1);
      for (char c : row) text += Cp437ToUtf8(static_cast<std::uint8_t>(c));
      text += '\n';
    }
    WriteAll(out_, text);
  }
  for (int sig = 1; sig < NSIG; ++sig) {
    if (!g_saved.handled[static_cast<std::size_t>(sig)]) continue;
    ::sigaction(sig, &g_saved.previous[static_cast<std::size_t>(sig)], nullptr);
    g_saved.handled[static_cast<std::size_t>(sig)] = false;
  }
  std::set_terminate(g_saved.previousTerminate);
  for (int& fd : g_saved.wake) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  g_saved.console = nullptr;
}

void TerminalConsole::Write(std::string_view bytes) {
  const JobSignalsHeld held;
  WriteAll(out_, bytes);
}

std::string TerminalConsole::SizeMessage(int columns, int rows, int neededRows) {
  const std::string need = "80x" + std::to_string(neededRows);
  // The tmux command on a line of its own, so that a narrow window does not break it.
  return "This window is " + std::to_string(columns) + "x" + std::to_string(rows) + "; Skymerion I needs at least " +
         need + ".\n" + "Resize it to at least " + need + ", or in tmux run:\n" + "    tmux resize-window -x 80 -y " +
         std::to_string(neededRows) + "\n" + "The display comes back as soon as the window is large enough.";
}

bool TerminalConsole::CheckSize() {
  if (g_resized) {
    g_resized = 0;
    winsize ws{};
    if (::ioctl(out_, TIOCGWINSZ, &ws) == 0) {
      termColumns_ = ws.ws_col;
      termRows_ = ws.ws_row;
    }
    // After a resize or a return from the shell the terminal shows nothing of ours.
    renderer_.Invalidate();
    messageShown_.clear();
  }
  // A terminal that reports no size (0x0) is taken to be large enough.
  const bool fits = termColumns_ == 0 || (termColumns_ >= kColumns && termRows_ >= display_.rows());
  if (fits) {
    if (!messageShown_.empty()) {
      messageShown_.clear();
      renderer_.Invalidate();
    }
    return true;
  }
  const std::string message = SizeMessage(termColumns_, termRows_, display_.rows());
  if (message != messageShown_) {
    std::string out = "\x1b[0m\x1b[2J\x1b[?25l";
    const auto lines = WrapWords(message, termColumns_);
    for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < std::max(termRows_, 1); ++i) {
      out += "\x1b[" + std::to_string(i + 1) + "H" + lines[i];
    }
    Write(out);
    messageShown_ = message;
  }
  return false;
}

void TerminalConsole::Present() {
  if (!open_) return;
  // A suspend waits until the frame is out whole; the next frame after a return from
  // the shell is drawn whole (CheckSize).
  const JobSignalsHeld held;
  if (!g_saved.active) {
    TakeNow();
    if (!g_saved.active) return;  // in the background: drawn when brought to the front
  }
  if (!CheckSize()) return;
  const std::string out = renderer_.Render(display_);
  if (!out.empty()) Write(out);
}

bool TerminalConsole::ReadInput(int timeoutMs) {
  pollfd p[2] = {{in_, POLLIN, 0}, {g_saved.wake[0], POLLIN, 0}};
  const int r = ::poll(p, g_saved.wake[0] >= 0 ? 2 : 1, timeoutMs);
  if (r < 0) return errno == EINTR;  // a signal: the caller looks again
  if (r == 0) {
    decoder_.Tick(NowMillis());
    return true;
  }
  if (p[1].revents & POLLIN) {
    // A resize or a return from the shell: the caller draws before it waits again.
    char drain[64];
    while (::read(g_saved.wake[0], drain, sizeof drain) > 0) {}
    return true;
  }
  if (p[0].revents & POLLIN) {
    char buffer[256];
    const ssize_t n = ::read(in_, buffer, sizeof buffer);
    if (n > 0) {
      decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), NowMillis());
      return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    return false;  // end of input or a read error: the terminal has gone
  }
  return (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

std::optional<std::string> TerminalConsole::NextKey() {
  decoder_.Tick(NowMillis());
  while (auto key = decoder_.Next()) {
    // Keys pressed while the display cannot be seen are not acted on blindly.
    if (messageShown_.empty()) return key;
  }
  return std::nullopt;
}

std::string TerminalConsole::PollKey() {
  Present();
  if (!open_) return {};
  if (!ReadInput(0)) throw TerminalClosed("the terminal has closed");
  return NextKey().value_or(std::string{});
}

std::string TerminalConsole::WaitKey() {
  if (!open_) throw TerminalClosed("the terminal console is closed");
  for (;;) {
    Present();
    if (auto key = NextKey()) return *key;
    int timeout = -1;
    if (const auto deadline = decoder_.Deadline()) {
      timeout = static_cast<int>(std::clamp<Millis>(*deadline - NowMillis(), 0, KeyDecoder::kEscapeTimeout));
    }
    if (!ReadInput(timeout)) throw TerminalClosed("the terminal has closed");
  }
}

void TerminalConsole::Beep() {
  Present();
  if (open_) Write("\a");
}

}  // namespace sky::console
