// The main loop of the interactive program.
#include "mainflow/main_loop.h"

#include <exception>

#include "mainflow/almanac_pages.h"
#include "mainflow/civil_clock.h"
#include "mainflow/completion_screen.h"
#include "mainflow/error_trap.h"
#include "mainflow/observation_input.h"
#include "mainflow/option_prompt.h"
#include "reports/pages.h"

namespace sky::mainflow {

namespace {

void Tell(const Program& p, RunStep step) {
  if (p.observer != nullptr) p.observer->StepReached(step);
}

// The page of a block that has just run: its library screen, then the page itself with
// its clock times as `clock` shows them.
void ShowPage(Program& p, console::Console& console, Stage stage, CivilClock& clock) {
  Tell(p, RunStep::kPage);
  switch (stage) {
    case Stage::kSun:
      p.screens.Show(console, "sun");
      reports::ShowSunPage(p.state, console, clock.Read(p.state, stage).shown);
      break;
    case Stage::kMoon:
      p.screens.Show(console, "moon");
      reports::ShowMoonPage(p.state, console, clock.Read(p.state, stage).shown);
      break;
    case Stage::kHeliocentric:
      p.screens.Show(console, "helio");
      reports::ShowHeliocentricPage(p.state, console);
      break;
    case Stage::kGeocentric:
      p.screens.Show(console, "geo");
      reports::ShowGeocentricPage(p.state, console, clock.Read(p.state, stage).shown);
      break;
  }
}

// Any key, ordinary or extended, dismisses a start-up screen.
void ShowUntilKey(Program& p, console::Console& console, const char* key) {
  p.screens.Show(console, key);
  console.WaitKey();
}

// The starting zone, place and --now, over the texts of the data file. Returns the
// message to show on the form when --now finds no zone to read the clock in, else "";
// `hint` says which place was taken for the zone, when one was.
std::string ApplyStartingOptions(Program& p, const ProgramOptions& options, std::string& hint) {
  const ObservationTexts stored = p.texts;
  if (const std::string zone = StartingZoneText(options, stored); !zone.empty()) p.texts.zoneText = zone;
  hint = ApplyStartingPlace(p.texts, stored, options);
  if (!options.now) return "";
  std::string error;
  const auto zone = ZoneOfText(p.texts.zoneText, &error);
  if (!zone) return error;
  const ClockTexts now = ClockTextsAt(*zone, p.now());
  p.texts.timeText = now.time;
  p.texts.dayText = now.day;
  p.texts.monthText = now.month;
  p.texts.yearText = now.year;
  return "";
}

}  // namespace

PassOutcome RunPass(Program& p, console::Console& console) {
  console::Display& d = console.display();
  CivilClock clock;
  OptionOutcome outcome = OptionOutcome::kCalculate;
  for (;;) {  // choice 14 starts over from the data file
    LoadObservation(p, console);
    std::string message, hint;
    if (p.startOptions) {
      message = ApplyStartingOptions(p, *p.startOptions, hint);
      p.startOptions.reset();
    }
    // The classic program on an observation the extended form saved: that form, saying so.
    if (!p.extendedForm() && WrittenByExtendedForm(p.texts)) {
      p.fields = kExtendedFields;
      message = kExtendedFormNote;
    }
    d.Clear();
    p.screens.Show(console, "input");
    // The text colour of everything printed from here on, in every pass.
    d.SetColour(14, 1);
    if (p.extendedForm()) ShowExtendedLabels(d);
    ShowObservationFields(p.texts, d, p.fields);
    if (!hint.empty()) ShowFormHint(d, hint);
    if (!message.empty()) {
      ShowFormMessage(d, message, &p.editor.covered);
      p.editor.messageShown = true;
    }
    p.inputAccepted = 0;
    Tell(p, RunStep::kForm);
    if (EditObservation(p, console) == EditOutcome::kLeave) return PassOutcome::kLeave;
    if (p.observer != nullptr) p.observer->ObservationAccepted(p.texts);
    const civil::Zone zone = ZoneOfField(p.texts.zoneText, p.fields);
    ParseObservation(p.texts, zone, p.state, p.fields);
    // Today's sky in a zone given by name or offset; the numbered zones as they are.
    clock = zone.kind() == civil::Zone::Kind::kNumbered ? CivilClock() : CivilClock(zone);
    d.Clear();
    Tell(p, RunStep::kOptions);
    outcome = OutputOptionPrompt(p, console);
    if (outcome != OptionOutcome::kBackToForm) break;
  }

  if (outcome == OptionOutcome::kAlmanac) {
    Tell(p, RunStep::kPage);
    ShowAlmanacPages(p, console);
    // The completion screen tells the observation's values: computed as choice 13
    // computes them, without pages.
    ApplyChoice(option::kComputeWithoutPages, p.dispatch);
  }
  RunCalculation(p.state, p.dispatch, [&](Stage stage, bool pageShown) {
    if (pageShown) ShowPage(p, console, stage, clock);
  });

  d.Clear();
  Tell(p, RunStep::kCompletion);
  CompletionScreen(p, console);
  return p.anotherKey == "X" ? PassOutcome::kLeave : PassOutcome::kAnother;
}

void LeaveProgram(console::Console& console) {
  console::Display& d = console.display();
  d.Clear();
  d.SetColour(7, 0);
  d.Clear();
  d.Locate(1, 1);
  d.Clear();
  console.Present();
}

int RunProgram(console::Console& console, const std::string& directory, ProgramEnd* end, const ProgramOptions& options,
               RunObserver* observer) {
  ProgramEnd unused;
  ProgramEnd& result = end != nullptr ? *end : unused;
  result = ProgramEnd{};
  Program p;
  p.directory = directory;
  p.fields = options.Extended() ? kExtendedFields : kFields;
  p.now = options.clock;
  p.elevation = options.elevation;
  if (!options.zoneText.empty() || options.now || options.place) p.startOptions = options;
  p.observer = observer;
  console::Display& d = console.display();

  try {
    d.Clear();
    if (p.screens.Load(p.LibraryFilePath()) != 0) {
      result.reason = "cannot load the screen library " + p.LibraryFilePath();
      result.trapped = true;
      Tell(p, RunStep::kTrap);
      FileNotFoundTrap(console);
      return kExitTrapped;
    }
    Tell(p, RunStep::kStartUp);
    ShowUntilKey(p, console, "tolvaren");
    d.Clear();
    d.Locate(1, 1);
    d.SetCursorVisible(false);
    ShowUntilKey(p, console, "title");

    while (RunPass(p, console) == PassOutcome::kAnother) {}
    LeaveProgram(console);
    return kExitOk;
  } catch (const console::ScriptExhausted&) {
    throw;
  } catch (const DataFileBusy& error) {
    // The user left while another program held the data file: the reason, not the trap.
    result.reason = error.what();
    LeaveProgram(console);
    return kExitTrapped;
  } catch (const std::exception& error) {
    result.reason = error.what();
  } catch (...) {
    result.reason = "unknown error";
  }
  // Before the first pass there is no trap yet: the run just ends, saying why.
  if (p.trapInstalled) {
    result.trapped = true;
    Tell(p, RunStep::kTrap);
    FileNotFoundTrap(console);
  }
  return kExitTrapped;
}

}  // namespace sky::mainflow
