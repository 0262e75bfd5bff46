// Test helpers: run skymerion-print's main entry with captured output; its JSON is read
// back with the tests' shared reader, which keeps numbers as their texts so they can be
// parsed in the precision of the quantity.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "json.h"
#include "print_main.h"

namespace sky::print::testing {

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the tool; the data file defaults to one that does not exist, so only the field
// options (or --observation) give the observation. `workers` may put a thread starter
// and a number of processors of the test's own.
ToolRun RunTool(const std::vector<std::string>& args, const std::string& dataFile = "/nonexistent/skdata",
                unsigned jobs = 1, const Workers& workers = {});

// The arguments that give the seven field texts.
std::vector<std::string> FieldArgs(const std::map<std::string, std::string>& fields);

using sky::testing::JsonValue;
using sky::testing::ParseJson;

}  // namespace sky::print::testing
