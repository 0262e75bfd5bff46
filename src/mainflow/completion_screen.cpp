// The completion screen.
#include "mainflow/completion_screen.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "mainflow/datafile.h"
#include "reports/texts.h"

namespace sky::mainflow {

using reports::NumberText;

std::string CompletionClockText(double localTime) {
  const double hours = std::trunc(localTime);
  const double minutes = std::nearbyint((localTime - hours) * 100);
  std::string minuteText = NumberText(minutes);
  if (minuteText.size() == 1) minuteText = "0" + minuteText;
  return NumberText(hours) + ":" + minuteText;
}

void CompletionScreen(Program& p, console::Console& console) {
  console::Display& d = console.display();
  const ephemeris::Observation& o = p.state.observation;
  p.screens.Show(console, "another");

  const std::string blanks(70, ' ');
  d.Locate(9, 3);
  d.PrintLine(blanks);
  d.Locate(11, 3);
  d.PrintLine(blanks);

  d.Locate(10, 35);
  d.PrintLine(NumberText(o.dayOfMonth) + "/" + NumberText(o.month) + "/" + NumberText(o.year));
  d.Locate(7, 26);
  d.PrintLine(kCompletedText);
  const double zone = std::nearbyint(o.zoneNumber);
  const std::string& zoneName =
      zone >= 0 && zone < ephemeris::kBodyCount ? o.zoneName[static_cast<std::size_t>(zone)] : o.zoneName[0];
  d.Locate(12, 35);
  d.PrintLine(CompletionClockText(o.localTime) + " " + zoneName);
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
  WriteObservationFile(p.DataFilePath(), p.texts);
}

}  // namespace sky::mainflow
