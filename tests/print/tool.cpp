// Test helpers for skymerion-print.
#include "tool.h"

namespace sky::print::testing {

// Calls PrintMain within the test process and collects both streams in the result, so a test can
// compare exact bytes.
ToolRun RunTool(const std::vector<std::string>& args, const std::string& dataFile, unsigned jobs,
                const Workers& workers) {
  ToolRun run;
  // The views point into the strings of args, which outlive the call.
  std::vector<std::string_view> views(args.begin(), args.end());
  CommandLineDefaults defaults;
  defaults.dataFile = dataFile;
  defaults.jobs = jobs;
  // The output writer returns true each time, so no write fails here.
  PrintStreams streams{
      [&](std::string_view t) { return run.out.append(t), true; }, [&](std::string_view t) { run.err.append(t); }, {}};
  run.status = PrintMain(views, defaults, streams, workers);
  return run;
}

// at() throws on a missing key, so an incomplete map fails at once instead of passing an empty
// argument.
std::vector<std::string> FieldArgs(const std::map<std::string, std::string>& f) {
  return {"--zone", f.at("zoneText"),
          "--time", f.at("timeText"),
          "--date", f.at("dayText") + "/" + f.at("monthText") + "/" + f.at("yearText"),
          "--lat",  f.at("latitudeText"),
          "--long", f.at("longitudeText")};
}

}  // namespace sky::print::testing
