// Whole runs of the program on the virtual console, keys in and display out: every
// choice of the option screen with the pages it allows, the form's leave and
// calculate keys and what they save, another pass, the completion screen, and each way
// into the error trap.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mainflow/completion_screen.h"
#include "mainflow/dispatch.h"
#include "mainflow/error_trap.h"
#include "mainflow/main_loop.h"
#include "reference.h"
#include "reports/texts.h"
#include "support.h"

namespace sky::mainflow {
namespace {

namespace keys = console::keys;
using testing::AllPageTitles;
using testing::DataFileBytes;
using testing::FileSizeLimit;
using testing::PittsburghTexts;
using testing::PlanetPageTitles;
using testing::ReadFile;
using testing::RecordingConsole;
using testing::TempDir;
using testing::Wait;
using testing::WriteFile;

using Titles = std::vector<std::string>;

const std::string kMessage = kFileNotFoundMessage;

// A run in a directory of its own.
struct ProgramRun {
  TempDir dir;
  RecordingConsole console;
  ProgramEnd end;

  explicit ProgramRun(const ObservationTexts& texts = PittsburghTexts(), bool withLibrary = true,
                      bool withData = true) {
    testing::PrepareRunDirectory(dir, texts, withLibrary, withData);
  }
  // The banner and the title, each dismissed by a key (an extended one for the title).
  ProgramRun& StartUp() {
    console.PushKeys(" ");
    console.PushExtended(keys::kF1);
    return *this;
  }
  ProgramRun& Keys(std::string_view text) {
    console.PushKeys(text);
    return *this;
  }
  ProgramRun& Key(std::uint8_t scan) {
    console.PushExtended(scan);
    return *this;
  }
  ProgramRun& Calculate() { return Key(keys::kAltC); }
  ProgramRun& Option(std::string_view text) {
    console.PushLine(text);
    return *this;
  }
  ProgramRun& Enters(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) console.PushKeys("\r");
    return *this;
  }
  int Run() { return RunProgram(console, dir.path(), &end); }
  std::string DataFile() const { return ReadFile(dir.File("skdata")); }
  const std::vector<Wait>& waits() const { return console.waits(); }
};

bool ShowsCompletion(const console::Display& d) { return d.RowText(7).substr(25, 27) == kCompletedText; }

int CompletionScreensShown(const ProgramRun& run) {
  int shown = 0;
  bool previous = false;
  for (const Wait& w : run.waits()) {
    const bool now = ShowsCompletion(w.display);
    if (now && !previous) ++shown;
    previous = now;
  }
  return shown;
}

bool ShowsForm(const console::Display& d) { return d.RowText(13).find("Time zone number") != std::string::npos; }

bool ShowsTrap(const console::Display& d) {
  return d.RowText(12) == std::string(14, ' ') + kMessage.substr(0, 66) &&
         d.RowText(13).substr(0, 10) == "directory." &&
         d.RowText(15).substr(0, std::string(kExitPrompt).size()) == kExitPrompt;
}

// Every character a reference page prints stands at its place on the display.
void ExpectPageShows(const console::Display& d, const std::string& page, const std::string& title) {
  std::istringstream rows(page);
  std::string line;
  int row = 0;
  int mismatches = 0;
  int compared = 0;
  while (std::getline(rows, line) && ++row <= d.rows()) {
    for (std::size_t c = 0; c < line.size() && c < 80; ++c) {
      if (line[c] == ' ') continue;
      ++compared;
      if (d.CharAt(row, static_cast<int>(c) + 1) != static_cast<std::uint8_t>(line[c]) && ++mismatches <= 3)
        ADD_FAILURE() << title << ": row " << row << " reads \"" << d.RowText(row) << "\", expected \"" << line << '"';
    }
  }
  EXPECT_GT(compared, 300) << title;  // a whole page, header and data lines
}

TEST(Program, AllOutputShowsEveryPageThenLeaves) {
  ProgramRun run;
  run.StartUp().Calculate().Option("1").Enters(18).Keys("x");
  EXPECT_EQ(run.Run(), kExitOk);
  EXPECT_FALSE(run.end.trapped);
  EXPECT_EQ(run.console.pendingKeys(), 0u);

  // Banner and title first, then the form with the stored texts in yellow on blue.
  const auto& waits = run.waits();
  ASSERT_GT(waits.size(), 3u);
  EXPECT_FALSE(ShowsForm(waits[0].display));
  EXPECT_NE(waits[0].display.DumpText().find_first_not_of(" \n"), std::string::npos);
  EXPECT_FALSE(waits[1].cursorVisible);
  const console::Display& form = waits[2].display;
  ASSERT_TRUE(ShowsForm(form));
  EXPECT_EQ(form.RowText(14).substr(38, 4), "9.30");
  EXPECT_EQ(form.cell(14, 39).attr, 0x1E);
  EXPECT_EQ(waits[2].cursorRow, 13);
  EXPECT_EQ(waits[2].cursorColumn, 39);
  EXPECT_TRUE(waits[2].cursorVisible);

  // The pages, each as the reference prints it, in their order.
  EXPECT_EQ(run.console.PageTitles(), AllPageTitles());
  const sky::testing::Reference ref = sky::testing::LoadReference("pittsburgh-1990-04-19");
  std::vector<const Wait*> pages;
  for (const Wait& w : waits)
    if (testing::ShowsContinuePrompt(w.display)) pages.push_back(&w);
  ASSERT_EQ(pages.size(), ref.pages.size());
  for (std::size_t i = 0; i < pages.size(); ++i) ExpectPageShows(pages[i]->display, ref.pages[i], ref.pageNames[i]);

  // The completion screen, then the data file as the form's columns read.
  const console::Display& done = waits.back().display;
  ASSERT_TRUE(ShowsCompletion(done));
  EXPECT_EQ(done.RowText(10).substr(34, 10), "19/4/1990 ");
  EXPECT_EQ(done.RowText(12).substr(34, 9), "9:30 EST ");
  EXPECT_EQ(done.RowText(14).substr(34, 19), "Lat= 40.4 Long= 80 ");
  EXPECT_EQ(done.RowText(9).substr(2, 70), std::string(70, ' '));
  EXPECT_EQ(run.DataFile(), "2\r\n9.30 \r\n19\r\n4 \r\n1990 \r\n40.4 \r\n80    \r\n");

  // Left on a blank white-on-black screen with the cursor home.
  const console::Display& last = run.console.display();
  EXPECT_EQ(last.DumpText(), std::string(24, '\n'));
  EXPECT_EQ(last.cell(1, 1).attr, 0x07);
  EXPECT_EQ(last.cell(25, 80).attr, 0x07);
  EXPECT_EQ(last.cursorRow(), 1);
  EXPECT_EQ(last.cursorColumn(), 1);
}

TEST(Program, EachChoiceShowsExactlyThePagesItAllows) {
  struct Case {
    const char* choice;
    Titles pages;
  };
  std::vector<Case> cases{
      {"2", {"Data for the Sun"}},
      {"3", {"Data for the Moon"}},
      {"13", {}},
      {"4.5", {}},
      {"1.5", {"Data for the Sun"}},
      {"12.9", {}},
  };
  Titles planets;
  for (int p = ephemeris::kFirstPlanet; p <= ephemeris::kLastPlanet; ++p)
    for (auto& t : PlanetPageTitles(p)) planets.push_back(t);
  cases.push_back({"4", planets});
  static const char* kSingle[] = {"5", "6", "7", "8", "9", "10", "11", "12"};
  for (int p = ephemeris::kFirstPlanet; p <= ephemeris::kLastPlanet; ++p)
    cases.push_back({kSingle[p - ephemeris::kFirstPlanet], PlanetPageTitles(p)});

  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("choice ") + c.choice);
    ProgramRun run;
    run.StartUp().Calculate().Option(c.choice).Enters(c.pages.size()).Keys("X");
    EXPECT_EQ(run.Run(), kExitOk);
    EXPECT_EQ(run.console.PageTitles(), c.pages);
    EXPECT_EQ(CompletionScreensShown(run), 1);
  }
}

TEST(Program, OptionPromptAsksAgainInPlace) {
  ProgramRun run;
  run.StartUp().Calculate();
  for (const char* refused : {"0", "-1", "15", "abc", "", "14.5"}) run.Option(refused);
  run.Option("2").Enters(1).Keys("x");
  EXPECT_EQ(run.Run(), kExitOk);
  EXPECT_EQ(run.console.PageTitles(), Titles{"Data for the Sun"});

  // Each attempt starts at row 18, column 54, after the prompt's blank in column 53;
  // the menu is not drawn again, so what was typed before is still there.
  std::vector<const Wait*> attempts;
  for (const Wait& w : run.waits())
    if (w.cursorRow == 18 && w.cursorColumn == 54) attempts.push_back(&w);
  ASSERT_EQ(attempts.size(), 7u);
  EXPECT_EQ(attempts[4]->display.RowText(18).substr(52, 4), " abc");
  EXPECT_EQ(attempts[6]->display.RowText(18).substr(52, 5), " 14.5");
  EXPECT_NE(attempts[0]->display.RowText(9).find("All output"), std::string::npos);
}

// The options screen is a library screen, drawn as its source has it; what it lists must
// be the choices the dispatch names, each with its number, and the prompt must give the
// range the prompt accepts. The README's key table gives the same range.
TEST(Program, OptionsScreenListsTheNamedChoices) {
  ProgramRun run;
  run.StartUp().Calculate().Option("2").Enters(1).Keys("x");
  ASSERT_EQ(run.Run(), kExitOk);
  const Wait* menu = nullptr;
  for (const Wait& w : run.waits())
    if (w.cursorRow == 18 && w.cursorColumn == 54) menu = &w;
  ASSERT_NE(menu, nullptr);
  std::string screen;
  for (int row = 1; row <= menu->display.rows(); ++row) screen += menu->display.RowText(row) + "\n";

  for (int c = option::kFirst; c <= option::kLastSinglePlanet; ++c) {
    std::string label = ChoiceLabel(c);
    ASSERT_FALSE(label.empty()) << c;
    label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
    // Right-aligned numbers: "   1  All output", "  10  Uranus only".
    const std::string number = std::to_string(c);
    EXPECT_NE(screen.find(std::string(3 - number.size(), ' ') + number + "  " + label + " "), std::string::npos)
        << c << " " << label << "\n"
        << screen;
  }
  for (int c : {option::kComputeWithoutPages, option::kBackToForm})
    EXPECT_NE(screen.find("\n  " + std::to_string(c) + "  "), std::string::npos) << c;
  const std::string range = std::to_string(option::kFirst) + "-" + std::to_string(option::kLast);
  EXPECT_NE(menu->display.RowText(18).find("(" + range + "):"), std::string::npos) << menu->display.RowText(18);

  std::ifstream in(std::string(SKY_SOURCE_DIR) + "/README.md");
  const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(readme.find("| Output options | " + std::to_string(option::kFirst) + "–" + std::to_string(option::kLast) +
                        ", Enter |"),
            std::string::npos);
}

// A long answer stays on the prompt's row: the echo stops at column 80 instead of
// running over the rows below.
TEST(Program, LongAnswersStayOnThePromptRow) {
  ProgramRun run;
  run.StartUp().Calculate().Option(std::string(60, '9')).Option("2").Enters(1).Keys("x");
  EXPECT_EQ(run.Run(), kExitOk);
  const Wait* second = nullptr;
  for (const Wait& w : run.waits())
    if (w.cursorRow == 18 && w.cursorColumn == 54 && w.display.CharAt(18, 55) == '9') second = &w;
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->display.RowText(18).substr(53), std::string(27, '9'));
  EXPECT_EQ(second->display.RowText(19).find('9'), std::string::npos);
}

TEST(Program, ChoiceFourteenGoesBackToTheStoredTexts) {
  ProgramRun run;
  // Zone 7 is typed and accepted, then choice 14: the form comes back from the file.
  run.StartUp().Keys("7").Calculate().Option("14").Key(keys::kAltX);
  EXPECT_EQ(run.Run(), kExitOk);
  const Wait& again = run.waits().back();
  ASSERT_TRUE(ShowsForm(again.display));
  EXPECT_EQ(again.display.CharAt(13, 39), '2');
  // The leave key saved the reloaded texts, exactly as the file held them.
  EXPECT_EQ(run.DataFile(), DataFileBytes(PittsburghTexts()));
  EXPECT_EQ(run.console.PageTitles(), Titles{});
  EXPECT_EQ(CompletionScreensShown(run), 0);
}

// What an observer hears: each step as the run reaches it, each accepted observation
// before anything is saved (the file still holds the texts of the pass's start), and
// each save once the file holds it.
struct RecordingObserver : RunObserver {
  const ProgramRun* run = nullptr;
  std::vector<RunStep> steps;
  std::vector<std::string> accepted;        // the zone and time texts
  std::vector<std::string> fileAtAccepted;  // the data file at that moment
  std::vector<std::string> saved;           // the saved texts as the data file writes them
  std::vector<std::string> fileAtSaved;
  void StepReached(RunStep step) override { steps.push_back(step); }
  void ObservationAccepted(const ObservationTexts& texts) override {
    accepted.push_back(texts.zoneText + " " + texts.timeText);
    fileAtAccepted.push_back(run->DataFile());
  }
  void ObservationSaved(const ObservationTexts& texts) override {
    saved.push_back(DataFileBytes(texts));
    fileAtSaved.push_back(run->DataFile());
  }
};

TEST(Program, ObserverHearsEveryStepAndEachAcceptedObservation) {
  ProgramRun run;
  RecordingObserver observer;
  observer.run = &run;
  // Zone 0 is refused, 8 accepted; choice 14 reloads the stored zone 2, which is accepted
  // and calculated (the Sun only), then "x".
  run.StartUp().Keys("0").Calculate().Enters(1).Keys("8").Calculate().Option("14").Calculate();
  run.Option("2").Enters(1).Keys("x");
  EXPECT_EQ(RunProgram(run.console, run.dir.path(), &run.end, {}, &observer), kExitOk);
  using S = RunStep;
  EXPECT_EQ(observer.steps, (std::vector<RunStep>{S::kStartUp, S::kForm, S::kOptions, S::kForm, S::kOptions, S::kPage,
                                                  S::kCompletion}));
  EXPECT_EQ(observer.accepted, (std::vector<std::string>{"8 9.30 ", "2 9.30 "}));
  const std::string stored = DataFileBytes(PittsburghTexts());
  EXPECT_EQ(observer.fileAtAccepted, (std::vector<std::string>{stored, stored}));
  // The completion screen saved the texts as the form read them, and said so once.
  EXPECT_EQ(run.DataFile(), "2\r\n9.30 \r\n19\r\n4 \r\n1990 \r\n40.4 \r\n80    \r\n");
  EXPECT_EQ(observer.saved, std::vector<std::string>{run.DataFile()});
  EXPECT_EQ(observer.fileAtSaved, observer.saved);

  // The leave key saves what the form last read, and says so.
  ProgramRun leaving;
  RecordingObserver leaver;
  leaver.run = &leaving;
  leaving.StartUp().Keys("5\r1").Key(keys::kAltX);
  EXPECT_EQ(RunProgram(leaving.console, leaving.dir.path(), &leaving.end, {}, &leaver), kExitOk);
  EXPECT_EQ(leaver.saved, std::vector<std::string>{DataFileBytes(PittsburghTexts())});
  EXPECT_EQ(leaver.fileAtSaved, leaver.saved);

  // A run that ends in the trap says so.
  ProgramRun trapped(PittsburghTexts(), /*withLibrary=*/false);
  RecordingObserver none;
  none.run = &trapped;
  trapped.Keys("\r");
  EXPECT_EQ(RunProgram(trapped.console, trapped.dir.path(), &trapped.end, {}, &none), kExitTrapped);
  EXPECT_EQ(none.steps, std::vector<RunStep>{S::kTrap});
  EXPECT_TRUE(none.accepted.empty());
  EXPECT_TRUE(none.saved.empty());
}

TEST(Program, LeaveKeySavesWhatWasLastRead) {
  // Typed on the form but never read back: the file keeps the texts as loaded.
  {
    ProgramRun run;
    run.StartUp().Keys("5\r1").Key(keys::kAltX);
    EXPECT_EQ(run.Run(), kExitOk);
    EXPECT_EQ(run.DataFile(), DataFileBytes(PittsburghTexts()));
    EXPECT_EQ(run.console.display().DumpText(), std::string(24, '\n'));
  }
  // A calculate key that fails validation has read the screen: the rejected values,
  // and what was typed before it, are saved; what was typed after it is not.
  {
    ProgramRun run;
    run.StartUp().Keys("0").Calculate().Enters(1).Keys("\r3").Key(keys::kAltX);
    EXPECT_EQ(run.Run(), kExitOk);
    EXPECT_EQ(run.console.beeps(), 1);
    EXPECT_EQ(run.DataFile(), "0\r\n9.30 \r\n19\r\n4 \r\n1990 \r\n40.4 \r\n80    \r\n");
  }
}

// A data file another program keeps locked: after the stated wait on the console's clock
// the last row says so; Enter tries again (another wait), X leaves with the reason and
// without the trap, which would blame a missing file.
TEST(Program, DataFileLockedByAnotherProgramAsksThenLeavesWithTheReason) {
  ProgramRun run;
  const int held = ::open(run.dir.File("skdata").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  run.StartUp().Keys("\r").Keys("x");
  EXPECT_EQ(run.Run(), kExitTrapped);
  ::close(held);
  EXPECT_FALSE(run.end.trapped);
  EXPECT_NE(run.end.reason.find("skdata: another program holds its lock (waited 3 s)"), std::string::npos)
      << run.end.reason;
  int asked = 0;
  for (const Wait& w : run.waits())
    if (w.display.RowText(24).find("Another program holds skdata.  Enter: try again   X: leave") != std::string::npos)
      ++asked;
  EXPECT_EQ(asked, 2);
  EXPECT_GE(run.console.fakeClock().Ticks(), 2 * kLockWaitTicks);
  EXPECT_EQ(run.DataFile(), DataFileBytes(PittsburghTexts()));
}

TEST(Program, ValidationFailureKeepsTheUserOnTheForm) {
  ProgramRun run;
  // Month 13: the error line, Enter, then a good month and the calculation goes on.
  run.StartUp().Keys("\r\r\r13").Calculate().Enters(1).Key(keys::kLeft).Keys("12").Calculate();
  run.Option("13").Keys("x");
  EXPECT_EQ(run.Run(), kExitOk);
  EXPECT_EQ(run.console.beeps(), 1);
  bool sawError = false;
  for (const Wait& w : run.waits())
    if (w.display.RowText(24).find("Input data is incorrect") != std::string::npos) sawError = true;
  EXPECT_TRUE(sawError);
  EXPECT_EQ(run.DataFile(), "2\r\n9.30 \r\n19\r\n12\r\n1990 \r\n40.4 \r\n80    \r\n");
}

TEST(Program, PassAfterChoiceThirteenShowsAllPages) {
  ProgramRun run;
  run.StartUp().Calculate().Option("13").Keys("A").Calculate().Option("1").Enters(18).Keys("x");
  EXPECT_EQ(run.Run(), kExitOk);
  EXPECT_EQ(run.console.PageTitles(), AllPageTitles());
  EXPECT_EQ(CompletionScreensShown(run), 2);
}

TEST(Program, AnotherPassStartsFromTheValuesJustSaved) {
  ProgramRun run;
  // Zone 3 (EDT) and time 21.05 in the first pass, the Sun only.
  run.StartUp().Keys("3\r21.05").Calculate().Option("2").Enters(1).Keys("a").Key(keys::kAltX);
  EXPECT_EQ(run.Run(), kExitOk);
  const std::string saved = "3\r\n21.05\r\n19\r\n4 \r\n1990 \r\n40.4 \r\n80    \r\n";
  EXPECT_EQ(run.DataFile(), saved);

  std::vector<const Wait*> forms;
  for (const Wait& w : run.waits())
    if (ShowsForm(w.display)) forms.push_back(&w);
  ASSERT_FALSE(forms.empty());
  const console::Display& second = forms.back()->display;
  EXPECT_EQ(second.RowText(13).substr(38, 1), "3");
  EXPECT_EQ(second.RowText(14).substr(38, 5), "21.05");
  const Titles titles = run.console.PageTitles();
  ASSERT_EQ(titles, Titles{"Data for the Sun"});
}

TEST(Program, CompletionScreenTakesOnlyAOrX) {
  ProgramRun run({"2", "9.75", "31", "2", "1950", "-33.9", "-151.2"});
  run.StartUp().Calculate().Option("13").Enters(1).Keys("\x1b").Key(keys::kUp).Key(keys::kF1);
  run.Key(static_cast<std::uint8_t>('X')).Keys("b ").Keys("a");
  run.Key(keys::kAltX);  // on the form of the next pass
  EXPECT_EQ(run.Run(), kExitOk);
  EXPECT_EQ(CompletionScreensShown(run), 1);
  const Wait* done = nullptr;
  int completionWaits = 0;
  for (const Wait& w : run.waits())
    if (ShowsCompletion(w.display)) done = &w, ++completionWaits;
  EXPECT_EQ(completionWaits, 8);  // seven keys ignored, then "a"
  ASSERT_NE(done, nullptr);
  // No calendar check; minutes of 75 shown as they are.
  EXPECT_EQ(done->display.RowText(10).substr(34, 10), "31/2/1950 ");
  EXPECT_EQ(done->display.RowText(12).substr(34, 9), "9:75 EST ");
  EXPECT_EQ(done->display.RowText(14).substr(34, 25), "Lat= -33.9 Long= -151.2  ");
}

// The completion screen shows the time with the pages' clock text.
TEST(CompletionScreenClock, WholeHoursAndTwoDigitMinutes) {
  struct Case {
    double localTime;
    const char* text;
  };
  const Case cases[] = {{9.05, "9:05"}, {9.29, "9:29"},   {12, "12:00"}, {9.75, "9:75"},
                        {0, "0:00"},    {23.59, "23:59"}, {24, "24:00"}, {9.3, "9:30"}};
  for (const Case& c : cases) EXPECT_EQ(reports::ClockText(c.localTime), c.text) << c.localTime;
}

TEST(ErrorTrap, MissingOrUnloadableLibraryShowsTheMessageAtOnce) {
  struct Case {
    const char* what;
    const char* contents;  // nullptr: no file
  };
  const Case cases[] = {
      {"no library", nullptr},
      {"not a library", "this is not a screen library, just some text of a plausible size"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run(PittsburghTexts(), /*withLibrary=*/false);
    if (c.contents != nullptr) WriteFile(run.dir.File("skymr1.slb"), c.contents);
    run.Keys("\r");
    EXPECT_EQ(run.Run(), kExitTrapped);
    EXPECT_TRUE(run.end.trapped);
    EXPECT_NE(run.end.reason.find("skymr1.slb"), std::string::npos);
    ASSERT_EQ(run.waits().size(), 1u);  // no banner before it
    EXPECT_TRUE(ShowsTrap(run.waits()[0].display));
    EXPECT_EQ(run.waits()[0].cursorRow, 15);
    EXPECT_EQ(run.waits()[0].cursorColumn, 1 + static_cast<int>(std::string(kExitPrompt).size()));
    EXPECT_EQ(run.console.pendingKeys(), 0u);
    EXPECT_TRUE(ShowsTrap(run.console.display()));  // left on the display at the end
  }
}

// A console that fails once, at its n-th wait for a key, as a terminal or a block
// might fail in the middle of a pass.
class FailingConsole : public RecordingConsole {
 public:
  explicit FailingConsole(std::size_t failAt) : failAt_(failAt) {}
  std::string WaitKey() override {
    if (++waited_ == failAt_) throw std::runtime_error("the console failed");
    return RecordingConsole::WaitKey();
  }

 private:
  std::size_t failAt_;
  std::size_t waited_ = 0;
};

TEST(ErrorTrap, AnyErrorDuringAPassEndsInTheTrap) {
  TempDir dir;
  testing::PrepareRunDirectory(dir, PittsburghTexts());
  // Banner, title, Alt-C, "2" and Enter at the option prompt; the Sun page's wait fails.
  FailingConsole console(6);
  console.PushKeys(" ");
  console.PushKeys(" ");
  console.PushExtended(keys::kAltC);
  console.PushLine("2");
  console.PushKeys("\r");  // for the trap's prompt
  ProgramEnd end;
  EXPECT_EQ(RunProgram(console, dir.path(), &end), kExitTrapped);
  EXPECT_TRUE(end.trapped);
  EXPECT_EQ(end.reason, "the console failed");
  EXPECT_TRUE(ShowsTrap(console.display()));
  EXPECT_EQ(console.pendingKeys(), 0u);
}

TEST(ErrorTrap, AnErrorBeforeTheFirstPassEndsWithoutTheTrap) {
  TempDir dir;
  testing::PrepareRunDirectory(dir, PittsburghTexts());
  FailingConsole console(1);  // at the banner
  ProgramEnd end;
  EXPECT_EQ(RunProgram(console, dir.path(), &end), kExitTrapped);
  EXPECT_FALSE(end.trapped);
  EXPECT_EQ(end.reason, "the console failed");
  EXPECT_FALSE(ShowsTrap(console.display()));
}

TEST(ErrorTrap, MissingShortOrDamagedDataFileShowsBannerTitleThenTheMessage) {
  struct Case {
    const char* what;
    bool exists;
    std::string contents;
    const char* reason;  // a part of the message
  };
  const Case cases[] = {
      {"no data file", false, "", "skdata"},
      {"six lines", true, "2\r\n9.30\r\n19\r\n4\r\n1990\r\n40.4\r\n", "holds 6 lines"},
      {"empty", true, "", "holds 0 lines"},
      {"a NUL byte", true, std::string("2\r\n9.3\0\r\n19\r\n4\r\n1990\r\n40.4\r\n80\r\n", 32),
       "skdata holds a NUL byte: it is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run(PittsburghTexts(), true, c.exists);
    if (c.exists) WriteFile(run.dir.File("skdata"), c.contents);
    run.StartUp().Keys("\r");
    EXPECT_EQ(run.Run(), kExitTrapped);
    EXPECT_TRUE(run.end.trapped);
    EXPECT_NE(run.end.reason.find(c.reason), std::string::npos) << run.end.reason;
    ASSERT_EQ(run.waits().size(), 3u);
    EXPECT_FALSE(ShowsTrap(run.waits()[0].display));
    EXPECT_FALSE(ShowsTrap(run.waits()[1].display));
    EXPECT_TRUE(ShowsTrap(run.waits()[2].display));
  }
}

TEST(ErrorTrap, FailedWriteKeepsTheOldFileAndEndsInTheTrap) {
  // At the completion screen and at the leave key, as on a full disk.
  for (bool atCompletion : {true, false}) {
    SCOPED_TRACE(atCompletion ? "completion screen" : "leave key");
    ProgramRun run;
    const std::string before = run.DataFile();
    if (atCompletion) run.StartUp().Keys("5").Calculate().Option("13").Keys("x").Keys("\r");
    else run.StartUp().Keys("5").Calculate().Option("14").Key(keys::kAltX).Keys("\r");
    int status;
    {
      FileSizeLimit limit(8);
      status = run.Run();
    }
    EXPECT_EQ(status, kExitTrapped);
    EXPECT_TRUE(run.end.trapped);
    EXPECT_TRUE(ShowsTrap(run.console.display()));
    EXPECT_EQ(run.DataFile(), before);
    EXPECT_EQ(testing::ListDirectory(run.dir.path()), (std::vector<std::string>{"skdata", "skymr1.slb"}));
  }
}

TEST(ErrorTrap, AnEndedScriptIsNeverTrapped) {
  ProgramRun run;
  run.StartUp().Calculate();
  EXPECT_THROW(run.Run(), console::ScriptExhausted);
}

TEST(Program, HostileDataFileCannotWreckTheForm) {
  ObservationTexts texts = PittsburghTexts();
  texts.longitudeText = std::string(300, 'Z');         // row 19 would spill over row 20
  texts.timeText = std::string("9.30\x01\x1b[2J", 9);  // control bytes are shown as glyphs
  ProgramRun run(texts);
  run.StartUp().Key(keys::kAltX);
  EXPECT_EQ(run.Run(), kExitOk);
  const console::Display& form = run.waits()[2].display;
  ASSERT_TRUE(ShowsForm(form));
  EXPECT_EQ(form.RowText(19).substr(38), std::string(42, 'Z'));
  EXPECT_EQ(form.RowText(20).find('Z'), std::string::npos);
  EXPECT_EQ(form.RowText(14).substr(38, 9), std::string("9.30\x01\x1b[2J", 9));
  // Saved as loaded, bounded to 255 bytes a line.
  EXPECT_EQ(run.DataFile(), "2\r\n" + std::string("9.30\x01\x1b[2J", 9) + "\r\n19\r\n4\r\n1990\r\n40.4\r\n" +
                                std::string(255, 'Z') + "\r\n");
}

}  // namespace
}  // namespace sky::mainflow
