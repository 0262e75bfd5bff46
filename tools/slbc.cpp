// sky-slbc: compiles readable screen sources into a screen-library file.
//
//   sky-slbc -o skymr1.slb title.screen input.screen ...
//
// The screens go into the index in the order given. A fault in a source is reported as
// file:line: message, and no library is written.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "console/standard_output.h"
#include "screen_source.h"
#include "slb_writer.h"

namespace {

int Run(int argc, char** argv) {
  std::string output;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-o" && i + 1 < argc) {
      output = argv[++i];
    } else if (arg == "-h" || arg == "--help") {
      std::cout << "usage: sky-slbc -o LIBRARY.slb SOURCE.screen...\n";
      return 0;
    } else if (arg == "--version") {
      std::cout << "sky-slbc " SKY_VERSION "\n";
      return 0;
    } else {
      inputs.push_back(arg);
    }
  }
  if (output.empty() || inputs.empty()) {
    std::cerr << "usage: sky-slbc -o LIBRARY.slb SOURCE.screen...\n";
    return 2;
  }
  try {
    std::vector<sky::tools::ScreenSource> screens;
    std::set<std::string> keys;
    for (const std::string& path : inputs) {
      screens.push_back(sky::tools::ReadScreenSourceFile(path));
      if (!keys.insert(screens.back().key).second) {
        std::cerr << path << ": key " << screens.back().key << " is already used by another screen\n";
        return 1;
      }
    }
    const std::vector<std::uint8_t> file = sky::tools::BuildLibraryFile(screens);
    const std::string temporary = output + ".tmp";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
      if (!out) {
        std::cerr << output << ": cannot write the library\n";
        return 1;
      }
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
      std::cerr << output << ": cannot write the library\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

// What was printed must have reached standard output, --help and --version included.
int main(int argc, char** argv) { return sky::console::FinishStandardOutput("sky-slbc", Run(argc, argv)); }
