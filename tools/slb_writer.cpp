// The screen-library writer.
#include "slb_writer.h"

#include <algorithm>
#include <cstring>

namespace sky::tools {

namespace {

// Turns parsed screens into the bytes of a library. BuildLibraryFile gets the content as 16-bit
// words from BuildLibraryWords, which has EncodeCells compress the cells of each screen, and then
// writes the words between header and trailing byte. Space for the index is reserved first and
// filled in as records are appended, so each entry can hold the word offset where its record
// starts.
constexpr std::uint8_t kRunMarker = 7;
constexpr std::size_t kMaxRun = 256;  // a count byte n stands for n + 1 cells

std::uint16_t Word(console::Cell cell) { return static_cast<std::uint16_t>(cell.ch | (cell.attr << 8)); }
std::uint16_t Word(int low, int high) { return static_cast<std::uint16_t>((low & 0xFF) | ((high & 0xFF) << 8)); }

}  // namespace

std::vector<std::uint16_t> EncodeCells(const std::vector<console::Cell>& cells) {
  std::vector<std::uint16_t> out;
  std::size_t i = 0;
  while (i < cells.size()) {
    std::size_t run = 1;
    while (i + run < cells.size() && run < kMaxRun && cells[i + run] == cells[i]) ++run;
    // A run of three costs two words instead of three; a run of two would gain nothing and stays
    // plain. A cell whose character equals the marker is coded even when alone, with count byte 0,
    // or it would read as the start of a run.
    if (run >= 3 || cells[i].ch == kRunMarker) {
      out.push_back(Word(kRunMarker, static_cast<int>(run - 1)));
      out.push_back(Word(cells[i]));
    } else {
      for (std::size_t k = 0; k < run; ++k) out.push_back(Word(cells[i]));
    }
    i += run;
  }
  return out;
}

std::vector<std::uint16_t> BuildLibraryWords(const std::vector<ScreenSource>& screens) {
  const std::size_t n = screens.size();
  // Seven words for count and check value, then seven per entry: with two screens the first record
  // starts at word 21.
  std::vector<std::uint16_t> words(7 * (n + 1), 0);
  words[0] = static_cast<std::uint16_t>(n);
  words[1] = 26;
  for (std::size_t i = 1; i <= n; ++i) {
    const ScreenSource& s = screens[i - 1];
    const std::size_t entry = 7 * i;
    if (words.size() > 0xFFFF) throw std::length_error("screen library too large");
    words[entry] = static_cast<std::uint16_t>(words.size());
    words[entry + 1] = 0;
    words[entry + 2] = Word(s.effect, s.rows);
    char key[8] = {};
    std::memcpy(key, s.key.data(), std::min<std::size_t>(s.key.size(), 8));
    for (std::size_t k = 0; k < 4; ++k) {
      // Unused key bytes stay zero.
      words[entry + 3 + k] = Word(static_cast<std::uint8_t>(key[2 * k]), static_cast<std::uint8_t>(key[2 * k + 1]));
    }
    words.push_back(Word(s.top, s.left));
    words.push_back(Word(s.bottom, s.right));
    const std::vector<std::uint16_t> stream = EncodeCells(s.cells);
    words.insert(words.end(), stream.begin(), stream.end());
  }
  return words;
}

std::vector<std::uint8_t> BuildLibraryFile(const std::vector<ScreenSource>& screens) {
  const std::vector<std::uint16_t> words = BuildLibraryWords(screens);
  if (words.size() * 2 > 65535) {
    throw std::length_error("screen library content is " + std::to_string(words.size() * 2) +
                            " bytes; at most 65535 can be loaded");
  }
  std::vector<std::uint8_t> file(kLibraryHeader, kLibraryHeader + 7);
  for (std::uint16_t w : words) {
    // Low byte first: 26 is written as 1A 00.
    file.push_back(static_cast<std::uint8_t>(w & 0xFF));
    file.push_back(static_cast<std::uint8_t>(w >> 8));
  }
  file.push_back(kTrailingByte);
  return file;
}

}  // namespace sky::tools
