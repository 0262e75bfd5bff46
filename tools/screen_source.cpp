// Parsing a readable screen source into its header and cells.
#include "screen_source.h"

#include <charconv>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "console/cp437.h"

namespace sky::tools {

namespace {

// Strips spaces, tabs and carriage returns from both ends. A text made only of these has no first
// kept character, so it returns empty before the length is computed, and Parse skips the line as
// blank.
std::string Trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const std::size_t last = s.find_last_not_of(" \t\r");
  return std::string(s.substr(first, last - first + 1));
}

// Splits at white space and stops at the first word that begins with '#', so "rows 25 # tall"
// gives "rows" and "25". A '#' inside a word stays part of it.
std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> words;
  // The braces matter: with parentheses this line would declare a function instead of a stream.
  std::istringstream in{std::string(s)};
  for (std::string w; in >> w;) {
    if (w[0] == '#') break;
    words.push_back(w);
  }
  return words;
}

// Accepts a number only when it uses up the whole word. "25x" stops at the x and gives nullopt, as
// do an empty word, a leading plus and a value too large for int. A minus sign is accepted, so
// callers test the lower bound themselves.
std::optional<int> ToInt(const std::string& s, int base = 10) {
  int value = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return value;
}

// Turns the text into a ScreenSource in three steps: read the header lines and their blocks, check
// that each part was given, then join characters and colours into cells. Parse and BarredLine
// advance the same next_, so a block swallows its rows before the header loop goes on. The first
// fault ends the parse with a SourceError.
class Parser {
 public:
  // Copies the lines, so the parser doesn't depend on the caller's text once built. A carriage
  // return before the line feed is dropped: "a\r\nb\n" gives the two lines "a" and "b".
  Parser(std::string_view text, std::string fileName) : fileName_(std::move(fileName)) {
    std::size_t pos = 0;
    // A final line end closes the last line; it does not open another.
    while (pos < text.size()) {
      const std::size_t end = text.find('\n', pos);
      std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines_.emplace_back(line);
      if (end == std::string_view::npos) break;
      pos = end + 1;
    }
  }

  // Meant for one call per parser: MakeCells appends to s_.cells, so a second call would add the
  // cells again. Lines after the end word are not read.
  ScreenSource Parse() {
    s_.fileName = fileName_;
    while (next_ < lines_.size() && !ended_) {
      // Taken before next_ moves on, because next_ counts from 0 and reported lines count from 1.
      const int lineNo = static_cast<int>(next_) + 1;
      const std::string line = Trim(lines_[next_++]);
      if (line.empty() || line[0] == '#') continue;
      ReadHeaderLine(lineNo, Words(line));
    }
    CheckComplete();
    MakeCells();
    return s_;
  }

 private:
  // One line of the header, by its first word; the chars and attrs words read their
  // block's rows too.
  void ReadHeaderLine(int lineNo, const std::vector<std::string>& w) {
    const std::string& word = w[0];
    if (word == "key") ReadKey(lineNo, w);
    else if (word == "rows") ReadRows(lineNo, w);
    else if (word == "effect") ReadEffect(lineNo, w);
    else if (word == "rect") ReadRect(lineNo, w);
    else if (word == "colour" || word == "color") ReadColour(lineNo, w);
    else if (word == "chars") ReadChars(lineNo);
    else if (word == "attrs") ReadAttrs(lineNo);
    else if (word == "end") ended_ = true;
    else Fail(lineNo, "unknown header word \"" + word + "\"");
  }

  void ReadKey(int lineNo, const std::vector<std::string>& w) {
    if (w.size() != 2) Fail(lineNo, "key takes one word");
    s_.key = w[1];
    if (s_.key.size() > 8) Fail(lineNo, "key \"" + s_.key + "\" is longer than 8 characters");
    // Bytes above 127 fail here whether char is signed or not: they are either negative, and so
    // below the blank, or greater than '~'. Storing upper case makes keys that differ only in case
    // the same key.
    for (char& ch : s_.key) {
      if (ch <= ' ' || ch > '~') Fail(lineNo, "key may hold only printable ASCII characters");
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    haveKey_ = true;
  }

  void ReadRows(int lineNo, const std::vector<std::string>& w) {
    // A wrong number of words becomes nullopt too, so one test and one message cover both faults.
    const auto v = w.size() == 2 ? ToInt(w[1]) : std::nullopt;
    if (!v || (*v != 25 && *v != 43 && *v != 50)) Fail(lineNo, "rows must be 25, 43 or 50");
    s_.rows = *v;
    haveRows_ = true;
  }

  void ReadEffect(int lineNo, const std::vector<std::string>& w) {
    const auto v = w.size() == 2 ? ToInt(w[1]) : std::nullopt;
    if (!v || *v < 0 || *v > 255) Fail(lineNo, "effect must be a number from 0 to 255");
    s_.effect = *v;
    haveEffect_ = true;
  }

  void ReadRect(int lineNo, const std::vector<std::string>& w) {
    if (w.size() != 5) Fail(lineNo, "rect takes four numbers: top left bottom right");
    int v[4];
    for (int i = 0; i < 4; ++i) {
      const auto n = ToInt(w[static_cast<std::size_t>(i) + 1]);
      if (!n) Fail(lineNo, "rect: \"" + w[static_cast<std::size_t>(i) + 1] + "\" is not a number");
      v[i] = *n;
    }
    s_.top = v[0], s_.left = v[1], s_.bottom = v[2], s_.right = v[3];
    haveRect_ = true;
    // Kept because the rectangle is judged later, in CheckRect and CheckComplete, whose errors
    // should still point at this line.
    rectLine_ = lineNo;
  }

  void ReadColour(int lineNo, const std::vector<std::string>& w) {
    // The letter must be a single byte, since attrs rows are matched byte by byte. Upper and lower
    // case are different letters.
    if (w.size() != 3 || w[1].size() != 1) Fail(lineNo, "colour takes a letter and a hex attribute, e.g. colour B 1F");
    const auto v = ToInt(w[2], 16);
    // The length test refuses "01F", whose value 31 would otherwise pass. A "0x" prefix already
    // fails in ToInt, which stops at the x.
    if (!v || *v < 0 || *v > 255 || w[2].size() > 2) Fail(lineNo, "colour attribute must be two hex digits");
    if (w[1][0] == '|') Fail(lineNo, "the bar cannot name a colour");
    if (colours_.count(w[1][0]) != 0) Fail(lineNo, std::string("colour letter ") + w[1][0] + " defined twice");
    colours_[w[1][0]] = static_cast<std::uint8_t>(*v);
  }

  void ReadChars(int lineNo) {
    // The rectangle sets how many lines belong to the block and how wide each must be, so the rows
    // can't be read without it.
    if (!haveRect_) Fail(lineNo, "rect must come before chars");
    CheckRect(s_);
    charsLine_ = lineNo;
    for (int r = 0; r < s_.height(); ++r) {
      const auto [text, at] = BarredLine(lineNo, "chars", s_.height());
      const auto cps = console::DecodeUtf8(text);
      if (!cps) Fail(at, "not valid UTF-8");
      // Width is counted in code points, not bytes: '╔' takes three bytes in UTF-8 but fills one
      // cell.
      if (static_cast<int>(cps->size()) != s_.width()) {
        Fail(at, "chars row has " + std::to_string(cps->size()) + " cells, the rectangle is " +
                     std::to_string(s_.width()) + " wide");
      }
      charRows_.push_back(*cps);
      charRowLines_.push_back(at);
    }
  }

  void ReadAttrs(int lineNo) {
    if (!haveRect_) Fail(lineNo, "rect must come before attrs");
    attrsLine_ = lineNo;
    for (int r = 0; r < s_.height(); ++r) {
      const auto [text, at] = BarredLine(lineNo, "attrs", s_.height());
      // Here one byte is one cell, unlike in the chars block, because colour letters are single
      // bytes.
      if (static_cast<int>(text.size()) != s_.width()) {
        Fail(at, "attrs row has " + std::to_string(text.size()) + " letters, the rectangle is " +
                     std::to_string(s_.width()) + " wide");
      }
      attrRows_.push_back(text);
      attrRowLines_.push_back(at);
    }
  }

  // Every part of the header is there, and the rectangle fits the screen.
  void CheckComplete() const {
    // A missing part has no line of its own, so the error names the last line of the source, or 0
    // when the source is empty.
    const int last = static_cast<int>(lines_.size());
    if (!haveKey_) Fail(last, "no key");
    if (!haveRows_) Fail(last, "no rows");
    if (!haveEffect_) Fail(last, "no effect");
    if (!haveRect_) Fail(last, "no rect");
    if (charsLine_ == 0) Fail(last, "no chars block");
    if (attrsLine_ == 0) Fail(last, "no attrs block");
    if (!ended_) Fail(last, "no end line");
    // Tested only at the end because the rows line may come after rect and chars.
    if (s_.bottom > s_.rows)
      Fail(rectLine_,
           "rect reaches row " + std::to_string(s_.bottom) + " of a " + std::to_string(s_.rows) + "-row screen");
  }

  // The cells: each character's code page 437 glyph with its letter's colour.
  void MakeCells() {
    // Cells go in row by row, the order ScreenSource::at relies on. For a rectangle 80 wide, the
    // first cell of its second row lands at index 80.
    for (int r = 0; r < s_.height(); ++r) {
      for (int c = 0; c < s_.width(); ++c) {
        const char32_t ch = charRows_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        const auto code = console::GlyphToCp437(ch);
        if (!code) {
          // The column counts from the rectangle's left edge: with left at 10, "column 1" is
          // screen column 10.
          Fail(charRowLines_[static_cast<std::size_t>(r)], "column " + std::to_string(c + 1) + ": U+" +
                                                               Hex(static_cast<std::uint32_t>(ch)) +
                                                               " has no code page 437 glyph");
        }
        const char letter = attrRows_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        // Looked up with find because operator[] would quietly add an undefined letter with
        // attribute 0. As this runs after the whole header is read, colour lines may also follow
        // the attrs block.
        const auto colour = colours_.find(letter);
        if (colour == colours_.end()) {
          Fail(attrRowLines_[static_cast<std::size_t>(r)],
               "column " + std::to_string(c + 1) + ": colour letter '" + std::string(1, letter) + "' is not defined");
        }
        s_.cells.push_back(console::Cell{*code, colour->second});
      }
    }
  }

  // Never returns, which is why callers can dereference an optional right after testing it.
  [[noreturn]] void Fail(int line, const std::string& message) const { throw SourceError(fileName_, line, message); }

  static std::string Hex(std::uint32_t v) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(v >> shift) & 0xF];
    return out;
  }

  void CheckRect(const ScreenSource& s) const {
    if (s.top < 1 || s.left < 1 || s.right > 80 || s.top > s.bottom || s.left > s.right || s.bottom > 255) {
      Fail(rectLine_, "rect must satisfy 1 <= top <= bottom and 1 <= left <= right <= 80");
    }
  }

  // The next line of a block, without its two bars.
  std::pair<std::string, int> BarredLine(int blockLine, const char* block, int expected) {
    if (next_ >= lines_.size()) {
      Fail(blockLine, std::string(block) + " block ends early: " + std::to_string(expected) + " rows expected");
    }
    const int lineNo = static_cast<int>(next_) + 1;
    std::string line = lines_[next_++];
    // Leading spaces may indent a row; the bars delimit it.
    const std::size_t open = line.find_first_not_of(' ');
    const std::size_t close = line.find_last_of('|');
    if (open == std::string::npos || line[open] != '|' || close == open) {
      Fail(lineNo, std::string(block) + " row must be written between two bars: |...|");
    }
    // Trailing white space after the closing bar is tolerated; anything else is refused.
    if (line.find_first_not_of(" \t\r", close + 1) != std::string::npos) {
      Fail(lineNo, "text after the closing bar");
    }
    return {line.substr(open + 1, close - open - 1), lineNo};
  }

  std::string fileName_;
  std::vector<std::string> lines_;
  // Index of the next unread line, counted from 0.
  std::size_t next_ = 0;
  ScreenSource s_;
  // ScreenSource starts with usable defaults (25 rows, effect 0, a full rectangle), so only these
  // flags tell a value that was given from one that was left out.
  bool haveKey_ = false, haveRows_ = false, haveEffect_ = false, haveRect_ = false, ended_ = false;
  std::map<char, std::uint8_t> colours_;
  std::vector<std::vector<char32_t>> charRows_;
  std::vector<std::string> attrRows_;
  // 0 means the block has not been seen, since real line numbers start at 1.
  int charsLine_ = 0, attrsLine_ = 0;
  int rectLine_ = 0;
  // Parallel to charRows_, so that MakeCells can name the source line of a bad character.
  std::vector<int> charRowLines_;
  std::vector<int> attrRowLines_;
};

}  // namespace

ScreenSource ParseScreenSource(std::string_view text, const std::string& fileName) {
  return Parser(text, fileName).Parse();
}

ScreenSource ReadScreenSourceFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SourceError(path, 0, "cannot open the file");
  std::ostringstream text;
  text << in.rdbuf();
  return ParseScreenSource(text.str(), path);
}

}  // namespace sky::tools
