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
// What a signal handler needs to give the terminal back. Only async-signal-safe calls
// (write, tcsetattr) touch it from a handler.

namespace {

constexpr std::array<int, 9> kEndingSignals = {SIGINT, SIGTERM, SIGHUP,  SIGQUIT, SIGABRT,
                                               SIGSEGV, SIGBUS, SIGFPE, SIGILL};

struct Saved {
  volatile sig_atomic_t active = 0;  // the terminal is ours and must be given back
  int in = -1;
  int out = -1;
  termios cooked{};
  std::array<struct sigaction, kEndingSignals.size()> previous{};
  struct sigaction previousWinch {};
  std::terminate_handler previousTerminate = nullptr;
  TerminalConsole* console = nullptr;
  bool keepDisplay = false;
};

Saved g_saved;
volatile sig_atomic_t g_resized = 0;
bool g_atexitRegistered = false;

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
    } else {
      return;  // the terminal is gone; nothing more can be shown
    }
  }
}

// Gives the terminal back; safe in a signal handler.
void RestoreNow() {
  if (!g_saved.active) return;
  g_saved.active = 0;
  WriteAll(g_saved.out, kLeaveProgramModes);
  ::tcsetattr(g_saved.in, TCSANOW, &g_saved.cooked);
}

extern "C" void OnEndingSignal(int sig) {
  const int saved = errno;
  RestoreNow();
  // The handler was installed with SA_RESETHAND | SA_NODEFER: this raise takes the
  // default action (the process ends as the signal says) at once.
  ::raise(sig);
  errno = saved;
}

extern "C" void OnResize(int) { g_resized = 1; }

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

TerminalConsole::TerminalConsole(int in, int out)
    : in_(in), out_(out), clock_([this] { Present(); }) {
  g_saved.in = in;
  g_saved.out = out;
  g_saved.console = this;
  g_saved.keepDisplay = false;

  struct sigaction ending {};
  ending.sa_handler = OnEndingSignal;
  sigemptyset(&ending.sa_mask);
  ending.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) ::sigaction(kEndingSignals[i], &ending, &g_saved.previous[i]);
  struct sigaction winch {};
  winch.sa_handler = OnResize;
  sigemptyset(&winch.sa_mask);
  ::sigaction(SIGWINCH, &winch, &g_saved.previousWinch);
  g_saved.previousTerminate = std::set_terminate(OnTerminate);
  if (!g_atexitRegistered) {
    std::atexit(AtExit);
    g_atexitRegistered = true;
  }

  // Raw input, but Ctrl-C still interrupts (and gives the terminal back on the way out);
  // Ctrl-Z and Ctrl-\ are plain keys, so the program is never stopped with the terminal raw.
  termios raw = g_saved.cooked;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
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
  RestoreNow();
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
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) ::sigaction(kEndingSignals[i], &g_saved.previous[i], nullptr);
  ::sigaction(SIGWINCH, &g_saved.previousWinch, nullptr);
  std::set_terminate(g_saved.previousTerminate);
  g_saved.console = nullptr;
}

void TerminalConsole::Write(std::string_view bytes) { WriteAll(out_, bytes); }

std::string TerminalConsole::SizeMessage(int columns, int rows, int neededRows) {
  const std::string need = "80x" + std::to_string(neededRows);
  // The tmux command on a line of its own, so that a narrow window does not break it.
  return "This window is " + std::to_string(columns) + "x" + std::to_string(rows) + "; Skymerion I needs at least " +
         need + ".\n" + "Resize it to at least " + need + ", or in tmux run:\n" +
         "    tmux resize-window -x 80 -y " + std::to_string(neededRows) + "\n" +
         "The display comes back as soon as the window is large enough.";
}

bool TerminalConsole::CheckSize() {
  if (g_resized) {
    g_resized = 0;
    winsize ws{};
    if (::ioctl(out_, TIOCGWINSZ, &ws) == 0) {
      termColumns_ = ws.ws_col;
      termRows_ = ws.ws_row;
    }
    renderer_.Invalidate();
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
  if (!CheckSize()) return;
  const std::string out = renderer_.Render(display_);
  if (!out.empty()) Write(out);
}

bool TerminalConsole::ReadInput(int timeoutMs) {
  pollfd p{in_, POLLIN, 0};
  const int r = ::poll(&p, 1, timeoutMs);
  if (r < 0) return errno == EINTR;  // a signal (a resize): the caller looks again
  if (r == 0) {
    decoder_.Tick(NowMillis());
    return true;
  }
  if (p.revents & POLLIN) {
    char buffer[256];
    const ssize_t n = ::read(in_, buffer, sizeof buffer);
    if (n > 0) {
      decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), NowMillis());
      return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    return false;  // end of input or a read error: the terminal has gone
  }
  return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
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
