// The screen-library file: counting and loading it whole into the integer table
// `screenLibrary`, finding a screen by its key, and decoding a screen record's run-length
// coded cells onto the display or into a picture.
//
// The file: a 7-byte header (not read), then W 16-bit little-endian words of content,
// then one trailing byte. Word 0 is the number of screens N, word 1 the check value 26;
// screen i (1..N) has its index entry at words 7i..7i+6: start word of its record, an
// unused word, the options word (low byte effect, high byte rows), and 8 bytes of key,
// upper case, padded with NUL. A record is top, left, bottom, right (one byte each) and
// the cell stream: one word per cell (low byte character, high byte attribute); a word
// whose character is 7 is a run marker, its high byte a count n, and the next word fills
// n + 1 cells, running on from one row of the rectangle into the next.
//
// The loaded table is never trusted: an index entry, a start word, a rectangle or a cell
// stream that points outside the table reads as a screen that is not there.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screens/primitives.h"

namespace sky::screens {

// Words 0..W of the library content.
using ScreenLibrary = std::vector<std::uint16_t>;

inline constexpr std::uint16_t kLibraryCheckValue = 26;
inline constexpr int kIndexEntryWords = 7;
inline constexpr int kKeyLength = 8;
inline constexpr std::uint8_t kRunMarker = 7;
inline constexpr const char* kDefaultExtension = ".QSL";

// Appends ".QSL" to a name that has no "." anywhere in it.
void ApplyDefaultExtension(std::string& fileName);

// W for the library file, or 0 when it does not exist or W is not positive. Applies the
// default extension to the caller's name first.
int CountLibraryWords(std::string& fileName);

// Loads the content into `screenLibrary` (which must already hold at least W + 1 words).
// status: 0 loaded, -1 not (missing, fewer than 2 content words, table too small, check
// value not 26, or a read error). Applies the default extension first.
void LoadScreenLibrary(std::string& fileName, ScreenLibrary& screenLibrary, int& status);

// The same two steps on a whole file image held in memory (the fuzzer and tests use them).
int CountLibraryWordsOfImage(std::span<const std::uint8_t> file);
void LoadScreenLibraryImage(std::span<const std::uint8_t> file, ScreenLibrary& screenLibrary, int& status);

// The number i (1..N) of the first index entry whose key matches, or 0. Only the first
// 8 characters of `key` count; a blank in `key` where the stored key has ended matches.
// A library whose index runs past the table finds nothing.
int FindScreen(std::string_view key, const ScreenLibrary& screenLibrary);

// Index entry i, checked: i within 1..N, the entry, its record header and its whole cell
// stream inside the table, the rectangle's columns within 1..80, its top row at least 1,
// and top/left not past bottom/right.
struct ScreenEntry {
  int index = 0;
  int start = 0;             // word of the record
  std::int16_t options = 0;  // the options word as the program's integers hold it
  int effect = 0;            // options % 256 (signed)
  int wantedRows = 0;        // options / 256 (signed)
  Rect rect;
  std::string key;  // stored key, NULs removed
};
std::optional<ScreenEntry> ReadScreenEntry(const ScreenLibrary& screenLibrary, int index);

// The rectangle of the record at `start`, when the record and its whole cell stream lie
// inside the table and the rectangle is sound; nullopt otherwise.
std::optional<Rect> CheckScreenRecord(const ScreenLibrary& screenLibrary, int start);

// Attribute conversion of a stored attribute by monoMode 0..4 (other values keep it).
std::uint8_t ConvertAttribute(std::uint8_t attribute, int monoMode);

// Writes the record's cells into the target at their own rows and columns, converting
// attributes by monoMode. A record that fails CheckScreenRecord writes nothing and
// returns false.
bool DecodeScreenRecord(const ScreenLibrary& screenLibrary, int start, int monoMode, CellWriter target);

}  // namespace sky::screens
