// Turns the bytes a terminal sends for key presses into the program's key strings
// (one character, or NUL + PC scan code for an extended key). It is a push parser: the
// terminal backend feeds it what it read and tells it the time, so every sequence and the
// Escape timing can be tested without a terminal.
//
// An Escape followed by a letter within kEscapeTimeout counts as Alt + that letter, since
// many terminals send exactly that for Alt and others send nothing useful; a lone Escape
// is delivered (as 27) once that pause has passed. Sequences it does not know are
// swallowed whole.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace sky::console {

using Millis = std::int64_t;

class KeyDecoder {
 public:
  static constexpr Millis kEscapeTimeout = 1000;

  // Bytes that arrived at time `now` (milliseconds on any steady scale).
  void Feed(std::string_view bytes, Millis now);
  // Tells the decoder the time without new bytes: a pending Escape may now stand alone.
  void Tick(Millis now);
  // The next decoded key, if one is complete.
  std::optional<std::string> Next();

  // When a pending Escape or unfinished sequence will be settled, if one is pending:
  // the caller should wait for input no longer than this.
  std::optional<Millis> Deadline() const;
  bool HasPending() const { return !buffer_.empty(); }

 private:
  // Decodes what the buffer holds; with `expired` set, an unfinished start is settled;
  // the time is when the bytes after the first settled sequence arrived.
  void Decode(bool expired, Millis now);
  // Length of the sequence at the buffer's start, 0 when it is not yet complete.
  std::size_t ParseEscape(bool expired);
  std::size_t ParseUtf8(bool expired);
  void Emit(std::string key) { keys_.push_back(std::move(key)); }

  std::string buffer_;
  Millis pendingSince_ = 0;  // arrival time of the buffer's first byte
  // A CR was just delivered at crTime_: the LF of a CR LF pair is dropped.
  bool skipLineFeed_ = false;
  Millis crTime_ = 0;
  std::deque<std::string> keys_;
};

// PC scan code of Alt + a letter (either case), or 0 for anything else.
std::uint8_t AltLetterScan(char letter);

}  // namespace sky::console
