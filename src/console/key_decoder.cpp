// Key decoder: terminal byte sequences to ordinary and extended keys.
#include "console/key_decoder.h"

#include <cctype>

#include "console/console.h"
#include "console/cp437.h"

namespace sky::console {

namespace {

constexpr char kEsc = 27;
// A sequence longer than this without its final byte is garbage.
constexpr std::size_t kMaxSequence = 32;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// First number of a CSI parameter string ("15;2" -> 15), or -1 when there is none.
int FirstParameter(std::string_view params) {
  int value = -1;
  for (char c : params) {
    if (!IsDigit(c)) break;
    value = (value < 0 ? 0 : value * 10) + (c - '0');
    if (value > 10000) return -1;
  }
  return value;
}

// Extended key for the final letter of CSI or SS3 cursor and function keys.
std::uint8_t LetterKeyScan(char final) {
  switch (final) {
    case 'A': return keys::kUp;
    case 'B': return keys::kDown;
    case 'C': return keys::kRight;
    case 'D': return keys::kLeft;
    case 'H': return keys::kHome;
    case 'F': return keys::kEnd;
    case 'P': return keys::kF1;
    case 'Q': return keys::kF1 + 1;
    case 'R': return keys::kF1 + 2;
    case 'S': return keys::kF1 + 3;
    case 'Z': return 15;  // Shift-Tab
    default: return 0;
  }
}

// Extended key for ESC [ n ~.
std::uint8_t TildeKeyScan(int n) {
  switch (n) {
    case 1:
    case 7: return keys::kHome;
    case 4:
    case 8: return keys::kEnd;
    case 2: return keys::kInsert;
    case 3: return keys::kDelete;
    case 5: return keys::kPageUp;
    case 6: return keys::kPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:  // rxvt F1-F5
      return static_cast<std::uint8_t>(keys::kF1 + (n - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:  // F6-F10
      return static_cast<std::uint8_t>(keys::kF1 + 5 + (n - 17));
    default: return 0;
  }
}

}  // namespace

std::uint8_t AltLetterScan(char letter) {
  // Scan codes of the letter keys, by letter: the PC keyboard's rows QWERTYUIOP,
  // ASDFGHJKL, ZXCVBNM.
  static constexpr std::uint8_t kScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  const unsigned char c = static_cast<unsigned char>(letter);
  if (c >= 'a' && c <= 'z') return kScan[c - 'a'];
  if (c >= 'A' && c <= 'Z') return kScan[c - 'A'];
  return 0;
}

void KeyDecoder::Feed(std::string_view bytes, Millis now) {
  if (bytes.empty()) {
    Tick(now);
    return;
  }
  // Whatever waited for more bytes and has waited too long is settled before the new
  // bytes join it: an Escape a second ago and a letter now are two keys.
  Tick(now);
  if (buffer_.empty()) pendingSince_ = now;
  buffer_.append(bytes);
  Decode(false, now);
}

void KeyDecoder::Tick(Millis now) {
  if (!buffer_.empty() && now - pendingSince_ >= kEscapeTimeout) Decode(true, now);
}

std::optional<Millis> KeyDecoder::Deadline() const {
  if (buffer_.empty()) return std::nullopt;
  return pendingSince_ + kEscapeTimeout;
}

std::optional<std::string> KeyDecoder::Next() {
  if (keys_.empty()) return std::nullopt;
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void KeyDecoder::Decode(bool expired, Millis now) {
  while (!buffer_.empty()) {
    const auto b = static_cast<unsigned char>(buffer_[0]);
    std::size_t used = 1;
    const bool afterCr = skipLineFeed_ && now - crTime_ < kEscapeTimeout;
    skipLineFeed_ = false;
    if (b == kEsc) {
      used = ParseEscape(expired);
    } else if (b >= 0x80) {
      used = ParseUtf8(expired);
    } else if (b == 13) {
      Emit(std::string(1, keys::kEnter));
      skipLineFeed_ = true;
      crTime_ = now;
    } else if (b == 10) {
      if (!afterCr) Emit(std::string(1, keys::kEnter));
    } else if (b == 127 || b == 8) {
      Emit(std::string(1, keys::kBackspace));
    } else if (b == 0) {
      // Ctrl-Space: a lone NUL would read as the start of an extended key.
    } else {
      Emit(std::string(1, static_cast<char>(b)));
    }
    if (used == 0) {
      skipLineFeed_ = afterCr;
      return;  // wait for the rest
    }
    buffer_.erase(0, used);
    // Only the sequence that waited is settled by the timeout; the bytes behind it are
    // judged afresh, from now.
    expired = false;
    pendingSince_ = now;
  }
}

std::size_t KeyDecoder::ParseEscape(bool expired) {
  const std::string& s = buffer_;
  if (s.size() == 1) {
    if (!expired) return 0;
    Emit(std::string(1, keys::kEscape));
    return 1;
  }
  const char second = s[1];
  if (second == '[') {
    // Linux console function keys: ESC [ [ A..E are F1..F5.
    if (s.size() >= 3 && s[2] == '[') {
      if (s.size() == 3) return expired ? 3 : 0;
      if (s[3] >= 'A' && s[3] <= 'E') Emit(keys::Extended(static_cast<std::uint8_t>(keys::kF1 + (s[3] - 'A'))));
      return 4;
    }
    // CSI: parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, one final byte.
    std::size_t i = 2;
    while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x20 && static_cast<unsigned char>(s[i]) <= 0x3F) ++i;
    if (i == s.size()) {
      if (expired || s.size() > kMaxSequence) return s.size();  // unfinished: dropped
      return 0;
    }
    const auto final = static_cast<unsigned char>(s[i]);
    if (final < 0x40 || final > 0x7E) return i;  // broken off: drop it, go on with what follows
    const std::string_view params(s.data() + 2, i - 2);
    std::uint8_t scan = 0;
    if (final == '~') {
      scan = TildeKeyScan(FirstParameter(params));
    } else if (params.empty() || FirstParameter(params) == 1) {
      // Cursor and function keys, plain or with a modifier (ESC [ 1 ; 5 A); other
      // parameters are reports (ESC [ 24 ; 80 R is a cursor position, not F3).
      scan = LetterKeyScan(static_cast<char>(final));
    }
    if (scan != 0) Emit(keys::Extended(scan));
    return i + 1;
  }
  if (second == 'O') {
    // SS3, with an optional modifier number in some terminals (ESC O 5 A).
    std::size_t i = 2;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i == s.size()) {
      if (!expired) return 0;
      if (s.size() == 2) {
        // Nothing followed: that was Escape, then O.
        Emit(keys::Extended(AltLetterScan('O')));
      }
      return s.size();
    }
    const char final = s[i];
    if (const std::uint8_t scan = LetterKeyScan(final); scan != 0 && final != 'Z') {
      Emit(keys::Extended(scan));
    } else if (final == 'M') {
      Emit(std::string(1, keys::kEnter));  // keypad Enter
    } else if (final >= 'j' && final <= 'y') {
      // Keypad in application mode: * + , - . / 0-9.
      Emit(std::string(1, static_cast<char>('*' + (final - 'j'))));
    } else if (static_cast<unsigned char>(final) < 0x20) {
      return i;  // broken off
    }
    return i + 1;
  }
  if (const std::uint8_t scan = AltLetterScan(second); scan != 0) {
    Emit(keys::Extended(scan));
    return 2;
  }
  // Escape and then some other key: both count, the Escape as itself.
  Emit(std::string(1, keys::kEscape));
  return 1;
}

std::size_t KeyDecoder::ParseUtf8(bool expired) {
  const std::string& s = buffer_;
  const auto lead = static_cast<unsigned char>(s[0]);
  std::size_t length = 0;
  char32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return 1;  // not a lead byte: dropped
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= s.size()) return expired ? s.size() : 0;
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return i;  // broken: drop what came so far
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < 0x80) return length;  // an overlong form: not a character
  if (const auto code = UnicodeToCp437(cp)) Emit(std::string(1, static_cast<char>(*code)));
  return length;
}

}  // namespace sky::console
