// sky-slbdump: shows what a screen-library file holds.
//
//   sky-slbdump LIBRARY.slb               the index: key, start, effect, rows, rectangle
//   sky-slbdump LIBRARY.slb KEY...        each screen drawn on a blank display
//   sky-slbdump LIBRARY.slb --all         every screen
// Options: --colour / --plain (default: colour when standard output is a terminal),
//          --attrs (also print the attribute of every cell in hex).
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/display.h"
#include "console/standard_output.h"
#include "screens/library.h"

namespace {

using sky::console::Display;

// CGA colour number to ANSI colour number.
constexpr int kAnsiOfCga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Builds the escape sequence for one attribute: the low four bits are the foreground, the next
// three the background, the top bit blinking. 0x1F has foreground 15, a bright colour, giving 90 +
// 7 = 97, and background 1, giving 40 + 4 = 44, so the result is ESC[0;97;44m. The leading 0
// resets first, so blinking from an earlier cell doesn't carry over.
std::string Sgr(std::uint8_t attr) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "\x1b[0;%d;%d%sm", (fg & 8 ? 90 : 30) + kAnsiOfCga[fg & 7], 40 + kAnsiOfCga[bg],
                (attr & 0x80) ? ";5" : "");
  return buffer;
}

// Prints the whole display, not just the screen's rectangle, with a row number before each line.
void Render(const Display& d, bool colour, bool attrs) {
  for (int row = 1; row <= d.rows(); ++row) {
    std::string line;
    // No attribute equals -1, so the first cell of each row sends its colour. This is needed
    // because the previous row ended with a reset; after that, a sequence is sent only when the
    // attribute changes.
    int last = -1;
    for (int column = 1; column <= Display::columns(); ++column) {
      const auto& cell = d.cell(row, column);
      if (colour && cell.attr != last) {
        line += Sgr(cell.attr);
        last = cell.attr;
      }
      line += sky::console::Cp437ToUtf8(cell.ch);
    }
    // Resets before the line feed so that the next row number is printed in the terminal's own
    // colours.
    if (colour) line += "\x1b[0m";
    std::printf("%2d %s\n", row, line.c_str());
  }
  if (attrs) {
    static const char* hex = "0123456789ABCDEF";
    std::printf("attributes:\n");
    for (int row = 1; row <= d.rows(); ++row) {
      std::string line;
      for (int column = 1; column <= Display::columns(); ++column) {
        const auto a = d.cell(row, column).attr;
        // Two hex digits per cell, background half first: 0x1F prints as "1F".
        line += hex[a >> 4];
        line += hex[a & 15];
      }
      std::printf("%2d %s\n", row, line.c_str());
    }
  }
}

// Draws one screen, by its index counted from 1, and returns 0, or 1 when its entry can't be read.
// Run combines these results into the exit status.
int Show(const sky::screens::ScreenLibrary& lib, int index, bool colour, bool attrs) {
  const auto entry = sky::screens::ReadScreenEntry(lib, index);
  if (!entry) {
    std::printf("screen %d: corrupt index entry or record\n", index);
    return 1;
  }
  // Picks the smallest of the three heights that holds the rectangle, not the height the entry
  // asks for: a bottom row of 30 gives 43 rows. The wanted height appears only in the heading.
  const int rows = entry->rect.bottom <= 25 ? 25 : (entry->rect.bottom <= 43 ? 43 : 50);
  Display d(rows);
  d.SetAttribute(0x07);
  d.Clear();
  sky::screens::DecodeScreenRecord(lib, entry->start, 0, sky::screens::CellWriter::ToDisplay(d));
  std::printf("== %s  effect %d, %d rows, rectangle rows %d-%d, columns %d-%d\n", entry->key.c_str(), entry->effect,
              entry->wantedRows, entry->rect.top, entry->rect.bottom, entry->rect.left, entry->rect.right);
  Render(d, colour, attrs);
  return 0;
}

}  // namespace

namespace {

// Returns 0 on success, 1 when the library or a requested screen can't be read or found, and 2 for
// wrong usage.
int Run(int argc, char** argv) {
  std::string file;
  std::vector<std::string> keys;
  bool all = false, attrs = false;
  // Only the default: it is set before the arguments are read, so --colour and --plain override
  // it, and the last one given wins.
  bool colour = isatty(STDOUT_FILENO) != 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--all") all = true;
    else if (arg == "--attrs") attrs = true;
    else if (arg == "--colour" || arg == "--color") colour = true;
    else if (arg == "--plain") colour = false;
    else if (arg == "-h" || arg == "--help") {
      std::cout << "usage: sky-slbdump LIBRARY.slb [KEY... | --all] [--colour|--plain] [--attrs]\n";
      return 0;
    } else if (arg == "--version") {
      std::cout << "sky-slbdump " SKY_VERSION "\n";
      return 0;
    } else if (file.empty()) file = arg;
    else keys.push_back(arg);
  }
  if (file.empty()) {
    std::cerr << "usage: sky-slbdump LIBRARY.slb [KEY... | --all] [--colour|--plain] [--attrs]\n";
    return 2;
  }
  std::string name = file;
  const int words = sky::screens::CountLibraryWords(name);
  // The extra word means that lib[0] exists even for a count of 0.
  sky::screens::ScreenLibrary lib(static_cast<std::size_t>(words) + 1, 0);
  // Starts as a failure, so only a load that sets it to 0 counts as success.
  int status = -1;
  sky::screens::LoadScreenLibrary(name, lib, status);
  if (status != 0) {
    std::cerr << name << ": not a screen library (missing, too short, too large, or check word not 26)\n";
    return 1;
  }
  const int n = lib[0];
  // With neither keys nor --all, only the index is listed. A corrupt entry gets its own line there
  // and doesn't stop the listing or change the exit status.
  if (keys.empty() && !all) {
    std::printf("%s: %d screens, %d content words\n", name.c_str(), n, words);
    std::printf("   #  key       start  effect  rows  top left bottom right\n");
    for (int i = 1; i <= n; ++i) {
      const auto entry = sky::screens::ReadScreenEntry(lib, i);
      if (!entry) {
        std::printf("%4d  (corrupt entry)\n", i);
        continue;
      }
      std::printf("%4d  %-8s  %5d  %6d  %4d  %3d %4d %6d %5d\n", i, entry->key.c_str(), entry->start, entry->effect,
                  entry->wantedRows, entry->rect.top, entry->rect.left, entry->rect.bottom, entry->rect.right);
    }
    return 0;
  }
  // Results are joined with |=, so one failed screen makes the exit status 1 while the others are
  // still shown.
  int rc = 0;
  // Keys given along with --all are still handled below, so their screens are drawn a second time.
  if (all) {
    for (int i = 1; i <= n; ++i) rc |= Show(lib, i, colour, attrs);
  }
  for (std::string key : keys) {
    // ReadKey in the compiler stores keys in upper case, so the key is raised the same way before
    // the search. The loop variable is a copy, which leaves keys unchanged.
    for (char& ch : key) {
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    const int i = sky::screens::FindScreen(key, lib);
    // Screens count from 1, which leaves 0 free to mean not found.
    if (i == 0) {
      std::printf("%s: not in the library\n", key.c_str());
      rc = 1;
      continue;
    }
    rc |= Show(lib, i, colour, attrs);
  }
  return rc;
}

}  // namespace

// What was printed must have reached standard output, --help and --version included.
int main(int argc, char** argv) { return sky::console::FinishStandardOutput("sky-slbdump", Run(argc, argv)); }
