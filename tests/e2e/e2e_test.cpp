// The real program in a real terminal: tmux runs skymerion in an 80x25 window, the test
// types as a new user would and reads the window back. Each test starts in a fresh
// directory holding the files the program ships with, and its own tmux server, whose
// socket lives in a private directory removed at the end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "reference.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kProgram = std::string(SKY_BINARY_DIR) + "/run/skymerion";
const std::string kLibrary = std::string(SKY_BINARY_DIR) + "/run/skymr1.slb";
const std::string kBundledData = std::string(SKY_SOURCE_DIR) + "/data/skdata";
const std::string kPrintTool = std::string(SKY_BINARY_DIR) + "/app/print/skymerion-print";
// The line of the form when the classic program opens an observation the extended form
// saved (mainflow's kExtendedFormNote).
const std::string kExtendedFormNote = "This observation was saved by the extended form: it opens in that form.";

// Output of a shell command, and whether it succeeded.
bool Shell(const std::string& command, std::string* output = nullptr) {
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return false;
  std::string text;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  const int status = ::pclose(pipe);
  if (output != nullptr) *output = text;
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A captured window: rows of Unicode code points, one per column.
struct Screen {
  std::vector<std::u32string> rows;
  std::string text;  // as captured, UTF-8

  bool Contains(const std::string& s) const { return text.find(s) != std::string::npos; }
  // The ASCII characters of a row from column `column` (1-based); other characters as '?'.
  std::string Ascii(int row, int column = 1, int length = 80) const {
    std::string out;
    if (row < 1 || row > static_cast<int>(rows.size())) return out;
    const std::u32string& r = rows[static_cast<std::size_t>(row - 1)];
    for (int c = column; c < column + length && c <= static_cast<int>(r.size()); ++c) {
      const char32_t ch = r[static_cast<std::size_t>(c - 1)];
      out += ch < 128 ? static_cast<char>(ch) : '?';
    }
    return out;
  }
};

std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : 3;
    char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out += cp;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

class Terminal {
 public:
  Terminal() {
    // tmux keeps its socket after kill-server: a directory of the test's own holds it.
    char name[] = "/tmp/skym-tmux-XXXXXX";
    if (::mkdtemp(name) != nullptr) socketDir_ = name;
  }
  ~Terminal() {
    Shell(Tmux("kill-server"));
    std::error_code ignored;
    if (!socketDir_.empty()) fs::remove_all(socketDir_, ignored);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  const std::string& socketDirectory() const { return socketDir_; }

  // Starts the program in `directory`; after it ends the window shows its exit status
  // and whether the terminal is back in line mode.
  // `runner` comes before the program's name (setpriv and its options, say).
  bool Start(const std::string& directory, const std::string& arguments = "", const std::string& runner = "") {
    const std::string script = "cd " + Quote(directory) + " && " + runner + Quote(kProgram) +
                               (arguments.empty() ? "" : " " + arguments) +
                               "; echo EXIT=$?; stty -a | grep -o -- '-*icanon' | sed 's/^/MODE=/'; sleep 120";
    // Given as separate words, tmux runs sh itself, so the program is the shell's child.
    return Shell(Tmux("new-session -d -s run -x 80 -y 25 sh -c " + Quote(script)));
  }

  // Starts an interactive shell with job control in `directory`, as a user's terminal
  // window has; the test types the commands.
  bool StartShell(const std::string& directory) {
    return Shell(
        Tmux("new-session -d -s run -x 80 -y 25 -c " + Quote(directory) + " env PS1='$ ' bash --norc --noprofile -i"));
  }

  void Send(const std::string& keys) { Shell(Tmux("send-keys -t run " + keys)); }
  void Type(const std::string& text) { Shell(Tmux("send-keys -t run -l -- " + Quote(text))); }

  Screen Capture() {
    Screen s;
    Shell(Tmux("capture-pane -p -t run"), &s.text);
    std::istringstream lines(s.text);
    std::string line;
    while (std::getline(lines, line)) s.rows.push_back(DecodeUtf8(line));
    return s;
  }

  // Polls the window until `ready` holds; a slow sanitizer build gets time enough.
  Screen WaitFor(const std::function<bool(const Screen&)>& ready, const std::string& what) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    Screen s;
    while (std::chrono::steady_clock::now() < deadline) {
      s = Capture();
      if (ready(s)) return s;
      std::this_thread::sleep_for(50ms);
    }
    ADD_FAILURE() << "timed out waiting for " << what << "; the window shows:\n" << s.text;
    throw std::runtime_error("timed out");
  }
  Screen WaitFor(const std::string& text) {
    return WaitFor([&](const Screen& s) { return s.Contains(text); }, "\"" + text + "\"");
  }
  // Enter on the banner and on the title, each once it shows: the next screen is the form.
  void PastBannerAndTitle() {
    WaitFor("S  O  F  T  W  A  R  E");
    Send("Enter");
    WaitFor("An Astronomical Calculator");
    Send("Enter");
  }
  // A screen's values are written after its background has been drawn, so a check of a
  // value waits for the value itself, not for a label of the background.
  Screen WaitForAt(int row, int column, const std::string& text) {
    return WaitFor([&](const Screen& s) { return s.Ascii(row, column, static_cast<int>(text.size())) == text; },
                   "\"" + text + "\" at row " + std::to_string(row) + ", column " + std::to_string(column));
  }

  // The program's process id: the one child of the window's shell.
  std::string ProgramPid() {
    std::string shell, child;
    Shell(Tmux("display-message -p -t run '#{pane_pid}'"), &shell);
    shell.erase(shell.find_last_not_of("\n") + 1);
    // The process whose parent is the shell, from /proc (no procps needed).
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::string name = entry.path().filename();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      const std::string stat = ReadFile(entry.path().string() + "/stat");
      const auto close = stat.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream fields(stat.substr(close + 2));
      std::string state, parent;
      fields >> state >> parent;
      if (parent == shell) return name;
    }
    return "";
  }

  // Whether the terminal is showing the alternate screen.
  bool AlternateOn() {
    std::string out;
    Shell(Tmux("display-message -p -t run '#{alternate_on}'"), &out);
    return out.rfind("1", 0) == 0;
  }

 private:
  std::string Tmux(const std::string& args) const {
    return "env -u TMUX tmux -S " + Quote(socketDir_ + "/socket") + " -f /dev/null " + args;
  }
  std::string socketDir_;
};

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Shell("command -v tmux")) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(fs::exists(kProgram)) << kProgram;
    char name[] = "/tmp/skym-e2e-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override {
    terminal_.reset();
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }
  // The directory as a new user makes it: the files the program ships with.
  void CopyBundledFiles(bool library, bool data) {
    if (library) fs::copy_file(kLibrary, dir_ + "/skymr1.slb");
    if (data) fs::copy_file(kBundledData, dir_ + "/skdata");
  }
  Terminal& StartProgram(const std::string& arguments = "", const std::string& runner = "") {
    terminal_ = std::make_unique<Terminal>();
    EXPECT_TRUE(terminal_->Start(dir_, arguments, runner));
    return *terminal_;
  }
  Terminal& StartShell() {
    terminal_ = std::make_unique<Terminal>();
    EXPECT_TRUE(terminal_->StartShell(dir_));
    return *terminal_;
  }

  std::string dir_;
  std::unique_ptr<Terminal> terminal_;
};

bool ShowsTrapMessage(const Screen& s, int firstRow) {
  return s.Ascii(firstRow, 15, 66) == "   File not found. SKYMR1.SLB and SKDATA files must be in current" &&
         s.Ascii(firstRow + 1, 1, 10) == "directory." &&
         s.Ascii(firstRow + 3, 1, 62) == "      Press Enter to exit and copy files to current directory.";
}

// The row that shows the exit status, "" while the program runs.
std::string ExitLine(const Screen& s) {
  for (std::size_t r = 1; r <= s.rows.size(); ++r) {
    const std::string row = s.Ascii(static_cast<int>(r));
    if (row.rfind("EXIT=", 0) == 0) return row.substr(0, row.find(' '));
  }
  return "";
}

TEST_F(EndToEnd, WholeSessionFromTheBundledFiles) {
  CopyBundledFiles(true, true);
  const std::string bundled = ReadFile(dir_ + "/skdata");
  Terminal& t = StartProgram();

  // Banner, then title: any key goes on, an arrow too.
  Screen banner = t.WaitFor("S  O  F  T  W  A  R  E");
  EXPECT_FALSE(banner.Contains("Time zone number"));
  t.Send("Enter");
  t.WaitFor("An Astronomical Calculator");
  t.Send("Down");

  // The form with the bundled observation.
  // The labels come with the screen; the texts are printed after it, the longitude last.
  Screen form = t.WaitFor([](const Screen& s) { return s.Contains("Time zone number") && s.Ascii(19, 39, 2) == "80"; },
                          "the form with the bundled texts");
  EXPECT_EQ(form.Ascii(14, 39, 5), "21.30");
  EXPECT_EQ(form.Ascii(17, 39, 4), "1994");

  // A new observation: Sydney at the last minute of 1999.
  t.Type("1");
  t.Send("Enter");
  t.Type("23.59");
  t.Send("Enter");
  t.Type("31");
  t.Send("Enter");
  t.Type("12");
  t.Send("Down Left");  // only the year's last two digits can be typed
  t.Type("99");
  t.Send("Enter");
  t.Type("-33.9");
  t.Send("Enter");
  t.Type("-151.2");
  form = t.WaitFor([](const Screen& s) { return s.Ascii(19, 39, 6) == "-151.2"; }, "the typed longitude");
  EXPECT_EQ(form.Ascii(13, 39, 1), "1");
  EXPECT_EQ(form.Ascii(14, 39, 5), "23.59");
  EXPECT_EQ(form.Ascii(15, 39, 2), "31");
  EXPECT_EQ(form.Ascii(16, 39, 2), "12");
  EXPECT_EQ(form.Ascii(17, 39, 4), "1999");
  EXPECT_EQ(form.Ascii(18, 39, 5), "-33.9");

  t.Send("M-c");
  t.WaitFor("Output Options");
  t.Type("1");
  t.Send("Enter");

  // Every page, compared with the reference character for character.
  const sky::testing::Reference ref = sky::testing::LoadReference("sydney-1999-12-31");
  ASSERT_EQ(ref.pages.size(), 18u);
  for (std::size_t i = 0; i < ref.pages.size(); ++i) {
    std::vector<std::string> lines;
    std::istringstream in(ref.pages[i]);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The page is complete once its last line and the continue prompt are on the window.
    auto shows = [&](const Screen& s) {
      if (!s.Contains("<Press Enter to Continue>")) return false;
      for (std::size_t r = 0; r < lines.size(); ++r)
        for (std::size_t c = 0; c < lines[r].size(); ++c)
          if (lines[r][c] != ' ' && s.Ascii(static_cast<int>(r) + 1, static_cast<int>(c) + 1, 1)[0] != lines[r][c])
            return false;
      return true;
    };
    t.WaitFor(shows, "page " + ref.pageNames[i]);
    t.Send("Enter");
  }

  // The completion screen, then X.
  t.WaitFor("Calculations completed for:");
  Screen done = t.WaitForAt(14, 35, "Lat= -33.9 Long= -151.2");
  EXPECT_EQ(done.Ascii(10, 35, 10), "31/12/1999");
  EXPECT_EQ(done.Ascii(12, 35, 9), "23:59 GMT");
  t.Send("x");
  Screen after = t.WaitFor([](const Screen& s) { return s.Contains("MODE="); }, "the program's end");
  EXPECT_EQ(ExitLine(after), "EXIT=0");
  EXPECT_TRUE(after.Contains("MODE=icanon")) << after.text;  // line mode again
  EXPECT_FALSE(t.AlternateOn());
  EXPECT_FALSE(after.Contains("Calculations completed"));

  // The observation as the form's columns read it.
  EXPECT_NE(bundled, ReadFile(dir_ + "/skdata"));
  EXPECT_EQ(ReadFile(dir_ + "/skdata"), "1\r\n23.59\r\n31\r\n12\r\n1999 \r\n-33.9\r\n-151.2\r\n");
}

TEST_F(EndToEnd, LeavingFromTheFormWithEscapeThenX) {
  CopyBundledFiles(true, true);
  const std::string bundled = ReadFile(dir_ + "/skdata");
  Terminal& t = StartProgram();
  t.WaitFor("S  O  F  T  W  A  R  E");
  t.Send("Space");
  t.WaitFor("An Astronomical Calculator");
  t.Send("Enter");
  t.WaitFor("Time zone number");
  // Typed but never calculated: the stored observation is saved as it was.
  t.Type("7");
  t.Send("Escape x");
  Screen after = t.WaitFor([](const Screen& s) { return s.Contains("MODE="); }, "the program's end");
  EXPECT_EQ(ExitLine(after), "EXIT=0");
  EXPECT_TRUE(after.Contains("MODE=icanon")) << after.text;
  EXPECT_EQ(ReadFile(dir_ + "/skdata"), bundled);
}

TEST_F(EndToEnd, HostileDataFileShowsAsTextWithinTheForm) {
  CopyBundledFiles(true, false);
  // Control bytes, an escape sequence and an overlong line.
  const std::string time = std::string("9.3\x01\x1b[2J", 8);
  {
    std::ofstream out(dir_ + "/skdata", std::ios::binary);
    out << "2\r\n" << time << "\r\n19\r\n4\r\n1990\r\n40.4\r\n" << std::string(300, 'Z') << "\r\n";
  }
  Terminal& t = StartProgram();
  t.PastBannerAndTitle();
  // The labels come with the screen; the texts are printed after it, the longitude last.
  Screen form = t.WaitFor(
      [](const Screen& s) { return s.Contains("Time zone number") && s.Ascii(19, 39, 42) == std::string(42, 'Z'); },
      "the form with the stored texts");
  // The bytes are shown as their glyphs; nothing reached the terminal as a command.
  ASSERT_GE(form.rows.size(), 20u);
  EXPECT_EQ(form.rows[13].substr(38, 5), U"9.3\u263A\u2190");
  EXPECT_EQ(form.Ascii(14, 44, 3), "[2J");
  EXPECT_TRUE(form.Contains("Local time, hh.mm"));
  // The long line stops at the right edge; the row below keeps its frame.
  EXPECT_EQ(form.Ascii(19, 39, 42), std::string(42, 'Z'));
  EXPECT_EQ(form.Ascii(20).find('Z'), std::string::npos);
  EXPECT_EQ(form.rows[19].substr(0, 1), U"\u2551");
  t.Send("Escape x");
  Screen after = t.WaitFor([](const Screen& s) { return s.Contains("MODE="); }, "the program's end");
  EXPECT_EQ(ExitLine(after), "EXIT=0");
  EXPECT_EQ(ReadFile(dir_ + "/skdata"),
            "2\r\n" + time + "\r\n19\r\n4\r\n1990\r\n40.4\r\n" + std::string(255, 'Z') + "\r\n");
}

TEST_F(EndToEnd, TerminatedOnTheFormTheTerminalIsGivenBack) {
  CopyBundledFiles(true, true);
  const std::string bundled = ReadFile(dir_ + "/skdata");
  Terminal& t = StartProgram();
  t.PastBannerAndTitle();
  t.WaitFor("Time zone number");
  EXPECT_TRUE(t.AlternateOn());
  const std::string pid = t.ProgramPid();
  ASSERT_FALSE(pid.empty());
  ASSERT_EQ(pid.find_first_not_of("0123456789"), std::string::npos) << pid;
  ASSERT_TRUE(Shell("kill -TERM " + pid));
  Screen after = t.WaitFor([](const Screen& s) { return s.Contains("MODE="); }, "the program's end");
  EXPECT_NE(ExitLine(after), "EXIT=0");
  EXPECT_TRUE(after.Contains("MODE=icanon")) << after.text;
  EXPECT_FALSE(t.AlternateOn());
  EXPECT_EQ(ReadFile(dir_ + "/skdata"), bundled);
}

TEST_F(EndToEnd, WithoutTheScreenLibraryTheMessageComesAtOnce) {
  CopyBundledFiles(false, true);
  Terminal& t = StartProgram();
  Screen s = t.WaitFor("File not found");
  EXPECT_TRUE(ShowsTrapMessage(s, 12)) << s.text;
  EXPECT_FALSE(s.Contains("S  O  F  T  W  A  R  E"));
  t.Send("Enter");
  Screen after = t.WaitFor([](const Screen& sc) { return sc.Contains("MODE="); }, "the program's end");
  EXPECT_EQ(ExitLine(after), "EXIT=1");
  EXPECT_TRUE(after.Contains("MODE=icanon")) << after.text;
  // The message stays readable on the normal screen, and the reason names the file.
  EXPECT_TRUE(after.Contains("File not found. SKYMR1.SLB and SKDATA files must be in current")) << after.text;
  EXPECT_TRUE(after.Contains("skymerion: cannot load the screen library skymr1.slb")) << after.text;
}

TEST_F(EndToEnd, WithoutTheDataFileBannerAndTitleComeFirst) {
  CopyBundledFiles(true, false);
  Terminal& t = StartProgram();
  t.WaitFor("S  O  F  T  W  A  R  E");
  t.Send("Enter");
  Screen title = t.WaitFor("An Astronomical Calculator");
  EXPECT_FALSE(title.Contains("File not found"));
  t.Send("Enter");
  Screen s = t.WaitFor("File not found");
  EXPECT_TRUE(ShowsTrapMessage(s, 12)) << s.text;
  t.Send("Enter");
  Screen after = t.WaitFor([](const Screen& sc) { return sc.Contains("MODE="); }, "the program's end");
  EXPECT_EQ(ExitLine(after), "EXIT=1");
  EXPECT_TRUE(after.Contains("File not found. SKYMR1.SLB and SKDATA files must be in current")) << after.text;
  EXPECT_TRUE(after.Contains("skdata")) << after.text;
  EXPECT_FALSE(fs::exists(dir_ + "/skdata"));  // never created
}

// With --extended the form takes a year of today, typed over all four digits, and the
// pages show it; started again without the flag, the program shows the stored year and
// refuses it as any value out of range, and the data file keeps it.
TEST_F(EndToEnd, ExtendedTakesTheYear2026AndTheClassicProgramOpensItsForm) {
  CopyBundledFiles(true, true);
  {
    Terminal& t = StartProgram("--extended");
    t.PastBannerAndTitle();
    t.WaitFor("Zone number, name or offset");
    t.Send("Enter Enter Enter Down");  // the year row, at its first digit
    t.Type("2026");
    Screen form = t.WaitFor([](const Screen& s) { return s.Ascii(17, 39, 4) == "2026"; }, "the typed year");
    EXPECT_EQ(form.Ascii(14, 39, 5), "21.30");
    t.Send("M-c");
    t.WaitFor("Output Options");
    t.Type("2");
    t.Send("Enter");
    Screen sun = t.WaitFor("Data for the Sun");
    EXPECT_TRUE(sun.Contains("Astronomical Data for 4/7/2026 at 21:30 EST Lat= 40.4 Long= 80")) << sun.text;
    EXPECT_TRUE(sun.Contains("Julian Day Number = 2461226.60417")) << sun.text;
    t.Send("Enter");
    t.WaitFor("Calculations completed for:");
    t.WaitForAt(10, 35, "4/7/2026");
    t.Send("x");
    Screen after = t.WaitFor([](const Screen& s) { return s.Contains("MODE="); }, "the program's end");
    EXPECT_EQ(ExitLine(after), "EXIT=0");
  }
  const std::string saved = ReadFile(dir_ + "/skdata");
  EXPECT_EQ(saved, "2\r\n21.30\r\n4 \r\n7 \r\n2026 \r\n40.4 \r\n80    \r\n");

  // Started without --extended on the file that form saved: that form, saying so.
  Terminal& t = StartProgram();
  t.PastBannerAndTitle();
  Screen form = t.WaitFor(kExtendedFormNote);
  EXPECT_TRUE(form.Contains("Zone number, name or offset")) << form.text;
  EXPECT_EQ(form.Ascii(17, 39, 4), "2026");
  t.Send("M-c");
  t.WaitFor("Output Options");
  t.Type("2");
  t.Send("Enter");
  Screen sun = t.WaitFor("Data for the Sun");
  EXPECT_TRUE(sun.Contains("Astronomical Data for 4/7/2026 at 21:30 EST Lat= 40.4 Long= 80")) << sun.text;
  t.Send("Enter");
  t.WaitFor("Calculations completed for:");
  t.Send("x");
  Screen after = t.WaitFor([](const Screen& s) { return s.Contains("MODE="); }, "the program's end");
  EXPECT_EQ(ExitLine(after), "EXIT=0");
  EXPECT_EQ(ReadFile(dir_ + "/skdata"), saved);
}

// Started in a zone of the database: the form opens in Berlin, the Sun page reads its
// clock in CET, and the saved file starts the next run in Berlin.
TEST_F(EndToEnd, StartedInBerlinTheSunRisesOnCetAndTheNextRunStartsThere) {
  CopyBundledFiles(true, true);
  const auto sunPage = [](Terminal& t) {
    t.Send("M-c");
    t.WaitFor("Output Options");
    t.Type("2");
    t.Send("Enter");
    Screen sun = t.WaitFor("Data for the Sun");
    EXPECT_TRUE(sun.Contains("Astronomical Data for 21/12/2026 at 20:00 CET Lat= 52.5 Long= -13.4")) << sun.text;
    // The almanac's sunrise, on Berlin's clock.
    const std::string rise = sun.Ascii(19);
    EXPECT_NE(rise.find("Sunrise for Date and Location =   8 hr 15 min CET"), std::string::npos) << sun.text;
    EXPECT_NE(rise.find(" min CET"), std::string::npos) << sun.text;
    t.Send("Enter");
    t.WaitFor("Calculations completed for:");
    t.Send("x");
    Screen after = t.WaitFor([](const Screen& s) { return s.Contains("MODE="); }, "the program's end");
    EXPECT_EQ(ExitLine(after), "EXIT=0");
  };
  {
    Terminal& t = StartProgram("--tz Europe/Berlin");
    t.PastBannerAndTitle();
    // The data file's place is Pittsburgh's, of zone 2: Berlin's principal place stands in.
    Screen form = t.WaitFor(
        [](const Screen& s) { return s.Contains("Zone number, name or offset") && s.Contains("Place: Berlin"); },
        "the extended form at Berlin");
    EXPECT_EQ(form.Ascii(13, 39, 32), "Europe/Berlin                   ");
    EXPECT_EQ(form.Ascii(14, 39, 5), "21.30");
    EXPECT_EQ(form.Ascii(18, 39, 6), "52.5  ");
    EXPECT_EQ(form.Ascii(19, 39, 7), "-13.37 ");
    t.Send("Enter");
    t.Type("20.00");
    t.Send("Enter");
    t.Type("21");
    t.Send("Enter");
    t.Type("12");
    t.Send("Enter");
    t.Type("2026");
    t.Send("Enter");
    t.Type("52.5");
    t.Send("Enter");
    t.Type("-13.4 ");
    t.WaitFor([](const Screen& s) { return s.Ascii(19, 39, 5) == "-13.4"; }, "the typed longitude");
    sunPage(t);
  }
  EXPECT_EQ(ReadFile(dir_ + "/skdata"), "Europe/Berlin\r\n20.00\r\n21\r\n12\r\n2026 \r\n52.5 \r\n-13.4 \r\n");

  {
    Terminal& t = StartProgram("--extended");
    t.PastBannerAndTitle();
    Screen form = t.WaitFor(
        [](const Screen& s) { return s.Contains("Zone number, name or offset") && s.Ascii(19, 39, 5) == "-13.4"; },
        "the form of the saved file");
    EXPECT_EQ(form.Ascii(13, 39, 14), "Europe/Berlin ");
    sunPage(t);
  }
  // Plain skymerion on the same file: the extended form, with the line that says why.
  Terminal& t = StartProgram();
  t.PastBannerAndTitle();
  Screen form = t.WaitFor(kExtendedFormNote);
  EXPECT_TRUE(form.Contains("Zone number, name or offset")) << form.text;
  EXPECT_EQ(form.Ascii(13, 39, 41), "Europe/Berlin" + std::string(28, ' '));
  sunPage(t);
}

std::string EncodeUtf8(const std::u32string& text) {
  std::string out;
  for (const char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The extended form's almanac: option 15 shows the batch tool's almanac table for the
// same texts as a page, then the altitude chart in the screen's characters, then the
// completion screen. The classic menu has no option 15.
TEST_F(EndToEnd, TheExtendedFormShowsTheDaysAlmanacAndItsChart) {
  CopyBundledFiles(true, true);
  Terminal& t = StartProgram("--tz Europe/Berlin");
  t.PastBannerAndTitle();
  t.WaitFor([](const Screen& s) { return s.Contains("Zone number, name or offset"); }, "the extended form");
  t.Send("Enter");
  for (const char* field : {"20.00", "21", "12", "2026", "52.5"}) {
    t.Type(field);
    t.Send("Enter");
  }
  t.Type("-13.4 ");
  t.WaitFor([](const Screen& s) { return s.Ascii(19, 39, 5) == "-13.4"; }, "the typed longitude");
  t.Send("M-c");
  // The menu's screen is drawn first, the extended form's line over it.
  Screen menu = t.WaitFor("Enter your choice (1-15):");
  EXPECT_TRUE(menu.Contains(" 15  Almanac of the day")) << menu.text;
  t.Type("15");
  t.Send("Enter");
  Screen page = t.WaitFor("Almanac 21/12/2026");
  std::string table;
  ASSERT_TRUE(Shell(Quote(kPrintTool) + " --almanac --tz Europe/Berlin --time 20.00 --date 21/12/2026 --lat 52.5 "
                                        "--long -13.4",
                    &table));
  // Every line of the tool's table is a row of the page, from its first column.
  int row = 1;
  for (std::size_t at = 0; at < table.size(); ++row) {
    const std::size_t end = table.find('\n', at);
    const std::string line = table.substr(at, end - at);
    std::string shown = EncodeUtf8(page.rows[static_cast<std::size_t>(row - 1)]);
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(shown, line) << "row " << row;
    at = end + 1;
  }
  EXPECT_NE(table.find("Sun       08:15"), std::string::npos) << table;
  t.Send("Enter");
  Screen chart = t.WaitFor("Local time, Europe/Berlin (CET)");
  EXPECT_TRUE(chart.Contains("Altitudes 21/12/2026, Europe/Berlin")) << chart.text;
  EXPECT_TRUE(chart.Contains("S Sun  M Moon")) << chart.text;
  EXPECT_TRUE(chart.Contains("\u2500\u2500\u2500")) << chart.text;  // the horizon
  EXPECT_TRUE(chart.Contains("\u2588")) << chart.text;              // the day in the sky's row
  // The horizon is the row of line characters; the Sun's letter stands above it about
  // noon (columns 40 to 45 of the 72 from column 7) and nowhere above it at midnight.
  int horizon = 0;
  for (int r = 1; r <= 25; ++r) {
    const std::u32string& cells = chart.rows[static_cast<std::size_t>(r - 1)];
    if (std::count(cells.begin(), cells.end(), U'\u2500') >= 30) horizon = r;
  }
  ASSERT_GT(horizon, 0) << chart.text;
  bool sunAtNoon = false, sunUpAtMidnight = false;
  for (int r = 1; r < horizon; ++r) {
    const std::u32string& cells = chart.rows[static_cast<std::size_t>(r - 1)];
    for (std::size_t c = 40; c <= 45 && c < cells.size(); ++c) sunAtNoon = sunAtNoon || cells[c] == U'S';
    for (std::size_t c = 6; c <= 8 && c < cells.size(); ++c) sunUpAtMidnight = sunUpAtMidnight || cells[c] == U'S';
  }
  EXPECT_TRUE(sunAtNoon) << chart.text;
  EXPECT_FALSE(sunUpAtMidnight) << chart.text;
  t.Send("Enter");
  Screen done = t.WaitFor("Calculations completed for:");
  EXPECT_TRUE(done.Contains("21/12/2026")) << done.text;
  t.Send("x");
  EXPECT_EQ(ExitLine(t.WaitFor([](const Screen& s) { return s.Contains("MODE="); }, "the program's end")), "EXIT=0");

  // The classic form, on the bundled observation again.
  fs::copy_file(kBundledData, dir_ + "/skdata", fs::copy_options::overwrite_existing);
  Terminal& classic = StartProgram();
  classic.PastBannerAndTitle();
  classic.WaitFor("Time zone number");
  classic.Send("M-c");
  Screen classicMenu = classic.WaitFor("Return to the input screen");
  EXPECT_FALSE(classicMenu.Contains(" 15  ")) << classicMenu.text;
  EXPECT_TRUE(classicMenu.Contains("Enter your choice (1-14):")) << classicMenu.text;
}

// The pages' text lines as the batch tool prints them, one vector of rows per page.
std::vector<std::vector<std::string>> PrintedPages(const std::string& text) {
  std::vector<std::vector<std::string>> pages(1);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line == "\f") {
      pages.emplace_back();
      continue;
    }
    pages.back().push_back(line);
  }
  return pages;
}

// Every printed line stands in the window at its row and columns (the page's library
// screen is around and between them).
bool HoldsPage(const Screen& s, const std::vector<std::string>& page) {
  for (std::size_t r = 0; r < page.size(); ++r) {
    const std::size_t from = page[r].find_first_not_of(' ');
    if (from == std::string::npos) continue;
    const std::string text = page[r].substr(from);
    if (s.Ascii(static_cast<int>(r) + 1, static_cast<int>(from) + 1, static_cast<int>(text.size())) != text)
      return false;
  }
  return true;
}

// Today's sky in zones of every kind: the interactive Sun and Moon pages hold what the
// batch tool prints for the same observation, on the clock in force at each event.
TEST_F(EndToEnd, ZoneObservationsShowTheBatchToolsSunAndMoonPages) {
  struct Case {
    const char* what;
    const char* lines[7];
    const char* sunrise;  // the interactive page's sunrise line holds this
  };
  // clang-format off
  const Case cases[] = {
      {"Chatham, 12:45 ahead of UTC", {"Pacific/Chatham", "20.00", "27", "9", "2026", "43.95S", "176.55W"},
       "=   7 hr 12 min +1345"},
      {"Berlin: the clocks go forward at 2:00", {"Europe/Berlin", "0.30", "29", "3", "2026", "52.52", "13.40E"},
       "min CEST"},
      {"Sydney: the clocks go forward at 2:00 in the southern spring", {"Australia/Sydney", "1.00", "4", "10", "2026", "33.87S", "151.21E"},
       "min AEDT"},
      {"New York: the clocks go back at 2:00", {"America/New_York", "1.30", "1", "11", "2026", "40.71", "74.01W"},
       "min EST"},
      {"an offset of 5:45", {"+5.45", "18.00", "15", "1", "2026", "27.70", "85.32E"}, "min +0545"},
      {"Kiritimati, fourteen hours ahead", {"Pacific/Kiritimati", "12.00", "1", "1", "2026", "1.87", "157.4W"},
       "min +14"},
      {"Berlin in December", {"Europe/Berlin", "20.00", "21", "12", "2026", "52.52", "13.40E"},
       "=   8 hr 15 min CET"},
  };
  // clang-format on
  CopyBundledFiles(true, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::ofstream out(dir_ + "/skdata", std::ios::binary);
      for (const char* line : c.lines) out << line << "\r\n";
    }
    std::string printed;
    ASSERT_TRUE(
        Shell(Quote(kPrintTool) + " --extended --observation " + Quote(dir_ + "/skdata") + " --option 1 --format pages",
              &printed))
        << printed;
    const auto pages = PrintedPages(printed);
    ASSERT_GE(pages.size(), 2u) << printed;

    Terminal& t = StartProgram("--extended");
    t.PastBannerAndTitle();
    t.WaitFor("Zone number, name or offset");
    t.Send("M-c");
    t.WaitFor("Output Options");
    t.Type("1");
    t.Send("Enter");
    const Screen sun = t.WaitFor([&](const Screen& s) { return HoldsPage(s, pages[0]); }, "the batch tool's Sun page");
    EXPECT_NE(sun.Ascii(19).find(c.sunrise), std::string::npos) << sun.text;
    t.Send("Enter");
    t.WaitFor([&](const Screen& s) { return HoldsPage(s, pages[1]); }, "the batch tool's Moon page");
  }
}

// Whether the shell waits for a command: its prompt on the last row written.
bool ShowsPrompt(const Screen& s) {
  for (std::size_t r = s.rows.size(); r >= 1; --r) {
    std::string row = s.Ascii(static_cast<int>(r));
    row.erase(row.find_last_not_of(' ') + 1);
    if (!row.empty()) return row == "$";
  }
  return false;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

TEST_F(EndToEnd, SuspendedFromTheShellAndBroughtBack) {
  CopyBundledFiles(true, true);
  const std::string bundled = ReadFile(dir_ + "/skdata");
  Terminal& t = StartShell();
  t.WaitFor(ShowsPrompt, "the shell's prompt");
  t.Type(Quote(kProgram));
  t.Send("Enter");
  t.PastBannerAndTitle();
  t.WaitFor("Time zone number");
  t.Type("5");  // on the display only, until a calculation reads it
  t.WaitFor([](const Screen& s) { return s.Ascii(13, 39, 1) == "5"; }, "the typed zone");
  const std::string pid = t.ProgramPid();
  ASSERT_FALSE(pid.empty());
  ASSERT_EQ(pid.find_first_not_of("0123456789"), std::string::npos) << pid;

  // Suspended by a signal, then by Ctrl-Z typed in the program: each time the shell gets
  // its terminal back in line mode on the normal screen, and fg brings the form back as
  // it was, keys and all.
  const struct {
    const char* how;
    std::string key;  // typed after coming back
  } suspends[] = {{"kill -TSTP", "7"}, {"Ctrl-Z", "3"}};
  std::size_t stops = 0;
  for (const auto& suspend : suspends) {
    SCOPED_TRACE(suspend.how);
    if (std::string(suspend.how) == "Ctrl-Z") {
      t.Send("C-z");
    } else {
      ASSERT_TRUE(Shell("kill -TSTP " + pid));
    }
    ++stops;
    Screen stopped = t.WaitFor([&](const Screen& s) { return Count(s.text, "Stopped") == stops; }, "the job stopped");
    EXPECT_FALSE(t.AlternateOn());
    EXPECT_FALSE(stopped.Contains("Time zone number"));
    t.Type("stty -a | grep -o -- '-*icanon' | sed 's/^/MODE=/'");
    t.Send("Enter");
    // The rows the command printed (its own line holds "MODE=/").
    Screen mode = t.WaitFor([&](const Screen& s) { return Count(s.text, "\nMODE=") == stops; }, "the mode");
    EXPECT_EQ(Count(mode.text, "\nMODE=icanon"), stops) << mode.text;

    const std::string before = suspend.key == "7" ? "5" : "7";
    t.Type("fg");
    t.Send("Enter");
    Screen back =
        t.WaitFor([&](const Screen& s) { return s.Contains("Time zone number") && s.Ascii(13, 39, 1) == before; },
                  "the form repainted");
    EXPECT_TRUE(t.AlternateOn());
    EXPECT_EQ(back.Ascii(14, 39, 5), "21.30");
    EXPECT_EQ(back.Ascii(17, 39, 4), "1994");
    t.Type(suspend.key);
    t.WaitFor([&](const Screen& s) { return s.Ascii(13, 39, 1) == suspend.key; }, "the key after fg");
  }

  t.Send("Escape x");
  t.WaitFor([](const Screen& s) { return !s.Contains("Time zone number") && ShowsPrompt(s); }, "the shell");
  t.Type("echo EXIT=$?");
  t.Send("Enter");
  Screen after = t.WaitFor([](const Screen& s) { return !ExitLine(s).empty(); }, "the exit status");
  EXPECT_EQ(ExitLine(after), "EXIT=0");
  EXPECT_FALSE(t.AlternateOn());
  EXPECT_EQ(ReadFile(dir_ + "/skdata"), bundled);  // typed, never calculated

  // The tmux server leaves nothing behind.
  const std::string sockets = t.socketDirectory();
  ASSERT_FALSE(sockets.empty());
  EXPECT_TRUE(fs::exists(sockets + "/socket"));
  terminal_.reset();
  EXPECT_FALSE(fs::exists(sockets));
}

TEST_F(EndToEnd, FileSavedAfterACalculationIsTakenByThePrintTool) {
  CopyBundledFiles(true, false);
  // Texts with control bytes, a CR and UTF-8 cut in half, within the fields and beyond
  // them: the form reads back what its columns show, and saves that. (A NUL byte would
  // make the file damaged: it is refused when read.)
  const std::string lines[] = {
      "2", std::string("9.3\x02\rXYZ", 8), "19", "4\xC3\xA9", "1990\xE2\x98\xBA", "40.4\x01", "80",
  };
  {
    std::ofstream out(dir_ + "/skdata", std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
  }
  Terminal& t = StartProgram();
  t.PastBannerAndTitle();
  t.WaitFor("Time zone number");
  t.Send("M-c");
  t.WaitFor("Output Options");
  t.Type("13");  // compute without pages
  t.Send("Enter");
  t.WaitFor("Calculations completed for:");
  Screen done = t.WaitForAt(14, 35, "Lat= 40.4 Long= 80 ");
  EXPECT_EQ(done.Ascii(10, 35, 9), "19/4/1990");
  EXPECT_EQ(done.Ascii(12, 35, 8), "9:30 EST");
  t.Send("x");
  Screen after = t.WaitFor([](const Screen& s) { return s.Contains("MODE="); }, "the program's end");
  EXPECT_EQ(ExitLine(after), "EXIT=0");
  const std::string saved = ReadFile(dir_ + "/skdata");
  ASSERT_EQ(saved, "2\r\n" + std::string("9.3\x02\r", 5) + "\r\n19\r\n4\xC3\r\n1990\xE2\r\n40.4\x01\r\n80    \r\n");

  // The print tool takes that very file, with the values the program calculated with.
  std::string fromFile, fromOptions;
  ASSERT_TRUE(Shell(Quote(kPrintTool) + " --observation " + Quote(dir_ + "/skdata") + " --format pages", &fromFile))
      << fromFile;
  ASSERT_TRUE(Shell(Quote(kPrintTool) + " --zone 2 --time 9.3 --date 19/4/1990 --lat 40.4 --long 80 --format pages",
                    &fromOptions))
      << fromOptions;
  EXPECT_EQ(fromFile, fromOptions);
  EXPECT_NE(fromFile.find("Data for the Sun"), std::string::npos) << fromFile;
}

TEST_F(EndToEnd, FifoInPlaceOfAFileIsRefusedAtOnce) {
  const struct {
    const char* name;
    bool libraryIsFifo;  // else the data file is
    std::string reason;  // what the program says on the way out
  } cases[] = {{"screen library", true, "skymerion: cannot load the screen library skymr1.slb"},
               {"data file", false, "skymerion: skdata is a FIFO, not a regular file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    fs::remove(dir_ + "/skymr1.slb", ignored);
    fs::remove(dir_ + "/skdata", ignored);
    CopyBundledFiles(!c.libraryIsFifo, c.libraryIsFifo);
    ASSERT_EQ(::mkfifo((dir_ + (c.libraryIsFifo ? "/skymr1.slb" : "/skdata")).c_str(), 0644), 0);
    Terminal& t = StartProgram();
    if (!c.libraryIsFifo) {
      t.PastBannerAndTitle();
    }
    Screen s = t.WaitFor("File not found");
    EXPECT_TRUE(ShowsTrapMessage(s, 12)) << s.text;
    t.Send("Enter");
    Screen after = t.WaitFor([](const Screen& sc) { return sc.Contains("MODE="); }, "the program's end");
    EXPECT_EQ(ExitLine(after), "EXIT=1");
    EXPECT_TRUE(after.Contains(c.reason)) << after.text;
  }
}

// Another program keeps skdata locked: within seconds the program says so on its own
// screen and waits for the user, the observation still on the form; once the lock is let
// go, Enter goes on. Here the folder takes no new file, so Alt-X rewrites skdata in place
// under the lock, which a reader's shared lock holds back.
TEST_F(EndToEnd, ADataFileLockedByAnotherProgramIsSaidAndTheFormKept) {
  CopyBundledFiles(true, true);
  const std::string data = dir_ + "/skdata";
  // Root may write any folder: the program then runs as an unprivileged user.
  std::string runner;
  if (::geteuid() == 0) {
    if (!Shell("command -v setpriv")) GTEST_SKIP() << "setpriv is not installed";
    runner = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    for (const std::string& path : {dir_, data, dir_ + "/skymr1.slb"})
      ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  const timespec long_ago[2] = {{1000, 0}, {1000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, data.c_str(), long_ago, 0), 0);
  const std::string bundled = ReadFile(data);
  const int held = ::open(data.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  Terminal& t = StartProgram("", runner);
  t.PastBannerAndTitle();
  auto asked = std::chrono::steady_clock::now();
  t.WaitForAt(24, 3, "Another program holds skdata.  Enter: try again   X: leave");
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 10s);
  ASSERT_EQ(::flock(held, LOCK_UN), 0);
  t.Send("Enter");
  t.WaitFor([](const Screen& s) { return s.Contains("Time zone number") && s.Ascii(19, 39, 2) == "80"; },
            "the form with the bundled texts");

  ASSERT_EQ(::flock(held, LOCK_SH), 0);
  t.Type("7");
  t.Send("M-x");
  asked = std::chrono::steady_clock::now();
  const Screen kept = t.WaitForAt(24, 3, "Another program holds skdata.  Enter: try again   X: leave unsaved");
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 10s);
  EXPECT_EQ(kept.Ascii(13, 39, 1), "7");
  EXPECT_EQ(kept.Ascii(14, 39, 5), "21.30");
  EXPECT_EQ(kept.Ascii(19, 39, 2), "80");
  struct stat st {};
  ASSERT_EQ(::stat(data.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000);  // not saved yet

  ::close(held);
  t.Send("Enter");
  const Screen after = t.WaitFor([](const Screen& s) { return s.Contains("MODE="); }, "the program's end");
  EXPECT_EQ(ExitLine(after), "EXIT=0");
  ASSERT_EQ(::stat(data.c_str(), &st), 0);
  EXPECT_NE(st.st_mtim.tv_sec, 1000);  // saved in place once the lock was let go
  EXPECT_EQ(ReadFile(data), bundled);  // the texts the form last read
  ::chmod(dir_.c_str(), 0755);
}

}  // namespace
