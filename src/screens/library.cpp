// Reading the screen-library file: size, load, lookup by key, and record decoding.
#include "screens/library.h"

#include <algorithm>

#include "screens/files.h"

namespace sky::screens {

namespace {

// The most content words a library can have: 65 535 bytes after the header.
constexpr std::int64_t kMaxLibraryWords = 32767;

std::int64_t WordsOfFileLength(std::int64_t length) { return (length - 8) / 2; }

std::uint8_t LowByte(std::uint16_t word) { return static_cast<std::uint8_t>(word & 0xFF); }
std::uint8_t HighByte(std::uint16_t word) { return static_cast<std::uint8_t>(word >> 8); }

// Words 0..W-1 hold the content; the last word of the table holds the trailing byte.
std::int64_t ContentWords(const ScreenLibrary& lib) { return static_cast<std::int64_t>(lib.size()) - 1; }

// Number of index entries, when the whole index lies inside the content.
std::optional<int> IndexSize(const ScreenLibrary& lib) {
  if (ContentWords(lib) < 1) return std::nullopt;
  const std::int64_t n = lib[0];
  if (n > 0 && kIndexEntryWords * n + (kIndexEntryWords - 1) >= ContentWords(lib)) return std::nullopt;
  return static_cast<int>(n);
}

// Byte j (1..8) of the key of entry i.
std::uint8_t KeyByte(const ScreenLibrary& lib, int i, int j) {
  const std::uint16_t word = lib[static_cast<std::size_t>(kIndexEntryWords * i + 3 + (j - 1) / 2)];
  return (j % 2 == 1) ? LowByte(word) : HighByte(word);
}

}  // namespace

void ApplyDefaultExtension(std::string& fileName) {
  if (fileName.find('.') == std::string::npos) fileName += kDefaultExtension;
}

int CountLibraryWords(std::string& fileName) {
  ApplyDefaultExtension(fileName);
  const std::int64_t length = FileSize(fileName);
  if (length < 0) return 0;
  const std::int64_t words = WordsOfFileLength(length);
  if (words <= 0) return 0;
  // A file too long to load whole still gets a table of the largest size, which the load
  // then refuses, instead of a count that wraps round.
  return static_cast<int>(std::min(words, kMaxLibraryWords));
}

namespace {

// Steps of the load after the file has been found: the size checks, the check value, and
// the copy of the content into the table. `content` is the file from offset 7 on, at
// most 65 535 bytes; `length` the file's whole length.
void InstallContent(std::int64_t length, std::span<const std::uint8_t> content, ScreenLibrary& screenLibrary,
                    int& status) {
  const std::int64_t words = WordsOfFileLength(length);
  if (words < 2) return;
  if (static_cast<std::int64_t>(screenLibrary.size()) - 1 < words) return;
  if (content.size() < 4) return;
  const std::uint16_t check = static_cast<std::uint16_t>(content[2] | (content[3] << 8));
  if (check != kLibraryCheckValue) return;
  for (std::size_t b = 0; b < content.size(); ++b) {
    std::uint16_t& word = screenLibrary[b / 2];
    if (b % 2 == 0) {
      word = static_cast<std::uint16_t>((word & 0xFF00) | content[b]);
    } else {
      word = static_cast<std::uint16_t>((word & 0x00FF) | (content[b] << 8));
    }
  }
  status = 0;
}

std::size_t ContentBytes(std::int64_t length) {
  return static_cast<std::size_t>(
      std::clamp<std::int64_t>(length - kContentOffset, 0, static_cast<std::int64_t>(kMaxContentBytes)));
}

}  // namespace

void LoadScreenLibrary(std::string& fileName, ScreenLibrary& screenLibrary, int& status) {
  status = -1;
  ApplyDefaultExtension(fileName);
  const std::int64_t length = FileSize(fileName);
  if (length < 0) return;
  const std::int64_t words = WordsOfFileLength(length);
  if (words < 2 || static_cast<std::int64_t>(screenLibrary.size()) - 1 < words) return;
  std::vector<std::uint8_t> bytes(ContentBytes(length));
  // A file that cannot be read in full is not a library, whatever part of it arrived.
  if (LoadFileContent(fileName, bytes) != static_cast<std::int64_t>(bytes.size())) return;
  InstallContent(length, bytes, screenLibrary, status);
}

int CountLibraryWordsOfImage(std::span<const std::uint8_t> file) {
  const std::int64_t words = WordsOfFileLength(static_cast<std::int64_t>(file.size()));
  if (words <= 0) return 0;
  return static_cast<int>(std::min(words, kMaxLibraryWords));
}

void LoadScreenLibraryImage(std::span<const std::uint8_t> file, ScreenLibrary& screenLibrary, int& status) {
  status = -1;
  const std::int64_t length = static_cast<std::int64_t>(file.size());
  const std::size_t offset = std::min<std::size_t>(file.size(), static_cast<std::size_t>(kContentOffset));
  InstallContent(length, file.subspan(offset, std::min(file.size() - offset, ContentBytes(length))), screenLibrary,
                 status);
}

int FindScreen(std::string_view key, const ScreenLibrary& screenLibrary) {
  const std::optional<int> n = IndexSize(screenLibrary);
  if (!n) return 0;
  for (int i = 1; i <= *n; ++i) {
    bool matches = true;
    for (int j = 1; j <= kKeyLength; ++j) {
      const std::uint8_t c = KeyByte(screenLibrary, i, j);
      const std::uint8_t k =
          j <= static_cast<int>(key.size()) ? static_cast<std::uint8_t>(key[static_cast<std::size_t>(j - 1)]) : 0;
      if (c == 0 && k == ' ') break;
      if (k != c) {
        matches = false;
        break;
      }
    }
    if (matches) return i;
  }
  return 0;
}

std::optional<Rect> CheckScreenRecord(const ScreenLibrary& lib, int start) {
  const std::int64_t size = ContentWords(lib);
  if (start < 0 || static_cast<std::int64_t>(start) + 1 >= size) return std::nullopt;
  const std::uint16_t first = lib[static_cast<std::size_t>(start)];
  const std::uint16_t second = lib[static_cast<std::size_t>(start) + 1];
  const Rect rect{LowByte(first), HighByte(first), LowByte(second), HighByte(second)};
  if (rect.top < 1 || rect.left < 1 || rect.right > console::kColumns || rect.top > rect.bottom ||
      rect.left > rect.right) {
    return std::nullopt;
  }
  // Walk the cell stream as the decoder will, without writing.
  std::int64_t remaining = static_cast<std::int64_t>(rect.height()) * rect.width();
  std::int64_t pos = static_cast<std::int64_t>(start) + 2;
  while (remaining > 0) {
    if (pos >= size) return std::nullopt;
    const std::uint16_t word = lib[static_cast<std::size_t>(pos++)];
    if (LowByte(word) == kRunMarker) {
      if (pos >= size) return std::nullopt;
      ++pos;
      remaining -= std::min<std::int64_t>(HighByte(word) + 1, remaining);
    } else {
      --remaining;
    }
  }
  return rect;
}

std::optional<ScreenEntry> ReadScreenEntry(const ScreenLibrary& lib, int index) {
  const std::optional<int> n = IndexSize(lib);
  if (!n || index < 1 || index > *n) return std::nullopt;
  const std::size_t base = static_cast<std::size_t>(kIndexEntryWords * index);
  ScreenEntry entry;
  entry.index = index;
  entry.start = lib[base];
  entry.options = static_cast<std::int16_t>(lib[base + 2]);
  entry.effect = entry.options % 256;
  entry.wantedRows = entry.options / 256;
  for (int j = 1; j <= kKeyLength; ++j) {
    const std::uint8_t c = KeyByte(lib, index, j);
    if (c == 0) break;
    entry.key += static_cast<char>(c);
  }
  const std::optional<Rect> rect = CheckScreenRecord(lib, entry.start);
  if (!rect) return std::nullopt;
  entry.rect = *rect;
  return entry;
}

std::uint8_t ConvertAttribute(std::uint8_t a, int monoMode) {
  const auto byte = [](int v) { return static_cast<std::uint8_t>(v & 0xFF); };
  switch (monoMode) {
    case 1: return byte((a & 0x8F) | 0x07);
    case 2: return byte((a | 0x70) & 0xF8);
    case 3: return (a & 0x07) != 0 ? byte((a & 0x8F) | 0x07) : byte(a | 0x70);
    case 4: return (a & 0x07) == 0x07 ? byte(a & 0x8F) : byte((a | 0x70) & 0xF8);
    default: return a;
  }
}

bool DecodeScreenRecord(const ScreenLibrary& lib, int start, int monoMode, CellWriter target) {
  const std::optional<Rect> rect = CheckScreenRecord(lib, start);
  if (!rect) return false;
  std::size_t pos = static_cast<std::size_t>(start) + 2;
  int runCounter = 0;
  std::uint16_t current = 0;
  for (int row = rect->top; row <= rect->bottom; ++row) {
    for (int column = rect->left; column <= rect->right; ++column) {
      if (runCounter > 0) {
        --runCounter;
      } else {
        const std::uint16_t word = lib[pos++];
        if (LowByte(word) == kRunMarker) {
          runCounter = HighByte(word);
          current = lib[pos++];
        } else {
          current = word;
        }
      }
      target.Put(row, column, console::Cell{LowByte(current), ConvertAttribute(HighByte(current), monoMode)});
    }
  }
  return true;
}

}  // namespace sky::screens
