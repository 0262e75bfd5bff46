// The output option prompt.
#include "mainflow/option_prompt.h"

namespace sky::mainflow {

OptionOutcome OutputOptionPrompt(Program& p, console::Console& console) {
  console::Display& d = console.display();
  p.dispatch.pagesSuppressed = 0;
  p.screens.Show(console, "outopt");
  for (;;) {
    // Asked again in place: what was typed before stays on the screen.
    d.Locate(kOptionRow, kOptionColumn);
    d.Print(" ");
    p.optionText = console::ReadLine(console, console::ColumnsLeftOnRow(console.display()));
    if (ApplyChoice(ConvertNumber(p.optionText), p.dispatch)) break;
  }
  return p.dispatch.outputOption == option::kBackToForm ? OptionOutcome::kBackToForm : OptionOutcome::kCalculate;
}

}  // namespace sky::mainflow
