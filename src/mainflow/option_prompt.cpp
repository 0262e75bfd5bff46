// The output option prompt.
#include "mainflow/option_prompt.h"

namespace sky::mainflow {

namespace {
constexpr double kAlmanacChoice = 15;
}  // namespace

OptionOutcome OutputOptionPrompt(Program& p, console::Console& console) {
  console::Display& d = console.display();
  p.dispatch.pagesSuppressed = 0;
  p.screens.Show(console, "outopt");
  const bool almanac = p.extendedForm();
  if (almanac) {
    // In the menu's own colours, on its free row, with the prompt's range widened.
    d.SetAttribute(d.cell(15, 3).attr);
    d.Locate(16, 2);
    d.Print(" 15  Almanac of the day: rise, set, twilight, phases, altitude chart");
    d.SetAttribute(d.cell(kOptionRow, 30).attr);
    d.Locate(kOptionRow, 46);
    d.Print("1-15");
  }
  for (;;) {
    // Asked again in place: what was typed before stays on the screen.
    d.Locate(kOptionRow, kOptionColumn);
    d.Print(" ");
    p.optionText = console::ReadLine(console, console::ColumnsLeftOnRow(console.display()));
    if (almanac && ConvertNumber(p.optionText) == kAlmanacChoice) return OptionOutcome::kAlmanac;
    if (ApplyChoice(ConvertNumber(p.optionText), p.dispatch)) break;
  }
  return p.dispatch.outputOption == option::kBackToForm ? OptionOutcome::kBackToForm : OptionOutcome::kCalculate;
}

}  // namespace sky::mainflow
