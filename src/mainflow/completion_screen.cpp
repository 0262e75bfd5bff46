// The completion screen.
#include "mainflow/completion_screen.h"

#include <algorithm>
#include <cctype>

#include "mainflow/observation_input.h"
#include "reports/pages.h"
#include "reports/texts.h"

namespace sky::mainflow {

using reports::ClockText;
using reports::NumberText;

void CompletionScreen(Program& p, console::Console& console) {
  console::Display& d = console.display();
  const ephemeris::Observation& o = p.state.observation;
  // This screen passes options of its own, 0 at every call, not the main flow's.
  int screenOptions = 0;
  p.screens.Show(console, "another", screenOptions);

  const std::string blanks(70, ' ');
  d.Locate(9, 3);
  d.PrintLine(blanks);
  d.Locate(11, 3);
  d.PrintLine(blanks);

  d.Locate(10, 35);
  d.PrintLine(NumberText(o.dayOfMonth) + "/" + NumberText(o.month) + "/" + NumberText(o.year));
  d.Locate(7, 26);
  d.PrintLine(kCompletedText);
  d.Locate(12, 35);
  d.PrintLine(ClockText(o.localTime) + " " + reports::ZoneAbbreviation(p.state));
  d.Locate(14, 35);
  d.PrintLine("Lat= " + NumberText(o.latitude) + " Long= " + NumberText(o.longitude));

  for (;;) {
    const std::string key = console.WaitKey();
    if (key.size() != 1) continue;
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    if (upper == 'A' || upper == 'X') {
      p.anotherKey = std::string(1, upper);
      break;
    }
  }
  // Leaving unsaved while another program holds the file ends the run all the same.
  if (!SaveObservation(p, console)) p.anotherKey = "X";
}

}  // namespace sky::mainflow
