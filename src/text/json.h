// A small writer of JSON into a string: it opens and closes objects and arrays, quotes
// keys and strings through AppendJsonString, and puts the comma before every member or
// element but the first, so that a caller never counts them itself. It keeps no copy of
// the text and allocates nothing of its own; values that a caller writes into the string
// directly (numbers written in place, say) are announced with Wrote().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/text.h"

namespace sky::text {

class JsonOut {
 public:
  // Where the writer starts: at a value (a whole document), or among the elements of an
  // array whose brackets the caller writes around them.
  enum class Start { kValue, kElements };

  explicit JsonOut(std::string& out, Start start = Start::kValue) : out_(out), start_(start) { Restart(); }

  // Back to where the writer started, for a string the caller has emptied.
  void Restart() {
    depth_ = start_ == Start::kElements ? 1 : 0;
    empty_ = Bit();
    afterKey_ = false;
  }

  // '{' or '[', as a value of the enclosing object or array.
  JsonOut& Open(char bracket) {
    Separate();
    out_ += bracket;
    ++depth_;
    empty_ |= Bit();
    return *this;
  }
  // Closes the innermost object or array ('}' or ']').
  JsonOut& Close(char bracket) {
    out_ += bracket;
    empty_ &= ~Bit();
    --depth_;
    return *this;
  }
  // A member's key; its value follows.
  JsonOut& Key(std::string_view key) {
    Separate();
    AppendJsonString(out_, key);
    out_ += ':';
    afterKey_ = true;
    return *this;
  }
  JsonOut& String(std::string_view value) {
    Separate();
    AppendJsonString(out_, value);
    return *this;
  }
  // A value already written as JSON: a number, true, false or null.
  JsonOut& Raw(std::string_view json) {
    Separate();
    out_ += json;
    return *this;
  }
  // The caller has written members or elements into the string itself: the next one
  // takes a comma.
  JsonOut& Wrote() {
    empty_ &= ~Bit();
    return *this;
  }
  // Whether the innermost object or array has nothing in it yet.
  bool Empty() const { return (empty_ & Bit()) != 0; }

 private:
  std::uint64_t Bit() const { return std::uint64_t{1} << (depth_ & 63); }
  void Separate() {
    if (afterKey_) {
      afterKey_ = false;
      return;
    }
    if (depth_ > 0 && !Empty()) out_ += ',';
    empty_ &= ~Bit();
  }

  std::string& out_;
  Start start_;
  int depth_ = 0;
  std::uint64_t empty_ = 0;  // bit d: the open object or array at depth d holds nothing yet
  bool afterKey_ = false;
};

}  // namespace sky::text
