// Key decoder: real byte sequences of common terminals, and the Escape pause.
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"

namespace sky::console {
namespace {

// The expected form of a key without a character, such as an arrow, F key or Alt letter, built
// from its scan code.
std::string Ext(std::uint8_t scan) { return keys::Extended(scan); }
std::string Ch(char c) { return std::string(1, c); }

// Takes finished keys until Next has none. Bytes still waiting for more input or for the timeout
// stay in the decoder.
std::vector<std::string> Drain(KeyDecoder& d) {
  std::vector<std::string> out;
  while (auto k = d.Next()) out.push_back(*k);
  return out;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<std::string> keys;
};

// Both table tests share this list, built on first use. Some literals are split because a hex
// escape swallows every hex digit after it: "\x1bc" would be one oversized escape, not Escape and
// c. The stray-bytes case passes a length so that its NUL bytes are kept.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"ordinary letters and digits", "aZ7.", {Ch('a'), Ch('Z'), Ch('7'), Ch('.')}},
      {"CSI arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {Ext(72), Ext(80), Ext(77), Ext(75)}},
      {"SS3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {Ext(72), Ext(80), Ext(77), Ext(75)}},
      {"arrows with modifiers", "\x1b[1;5A\x1b[1;2D\x1b[1;3B", {Ext(72), Ext(75), Ext(80)}},
      {"Home and End, every form",
       "\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[7~\x1b[8~\x1bOH\x1bOF",
       {Ext(71), Ext(79), Ext(71), Ext(79), Ext(71), Ext(79), Ext(71), Ext(79)}},
      {"PgUp PgDn Ins Del", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {Ext(73), Ext(81), Ext(82), Ext(83)}},
      {"F1-F4 xterm SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {Ext(59), Ext(60), Ext(61), Ext(62)}},
      {"F5-F10 xterm CSI",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {Ext(63), Ext(64), Ext(65), Ext(66), Ext(67), Ext(68)}},
      {"F1-F5 rxvt CSI", "\x1b[11~\x1b[15~", {Ext(59), Ext(63)}},
      {"F1-F5 linux console", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {Ext(59), Ext(60), Ext(61), Ext(62), Ext(63)}},
      {"modified F keys", "\x1b[1;2P\x1b[15;5~", {Ext(59), Ext(63)}},
      {"Alt letters, either case",
       "\x1bx\x1bX\x1b"
       "c\x1b"
       "C\x1bq\x1bm",
       {Ext(45), Ext(45), Ext(46), Ext(46), Ext(16), Ext(50)}},
      {"Backspace as DEL or BS", "\x7f\x08", {Ch(8), Ch(8)}},
      {"Enter as CR, LF, and CR LF once", "\r\r\n\n", {Ch(13), Ch(13), Ch(13)}},
      {"Tab", "\t", {Ch(9)}},
      {"unknown CSI swallowed whole", "\x1b[200~x\x1b[?1;2c\x1b[99;99Ry", {Ch('x'), Ch('y')}},
      {"Escape then Enter is both keys", "\x1b\r", {Ch(27), Ch(13)}},
      {"broken-off CSI keeps the following key", "\x1b[12\r", {Ch(13)}},
      {"keypad in application mode", "\x1bOM\x1bOq\x1bOn", {Ch(13), Ch('1'), Ch('.')}},
      {"UTF-8 of CP437 characters", "\xc2\xb0\xc3\xa9\xe2\x96\x91", {Ch('\xf8'), Ch('\x82'), Ch('\xb0')}},
      {"UTF-8 without a CP437 code is swallowed",
       "\xe2\x82\xac"
       "a",
       {Ch('a')}},
      {"stray bytes dropped",
       std::string("\x80\xff"
                   "b\0",
                   5),
       {Ch('b')}},
  };
  return cases;
}

TEST(KeyDecoder, TableFedWhole) {
  for (const Case& c : Cases()) {
    KeyDecoder d;
    d.Feed(c.bytes, 0);
    // Moves the clock well past the one-second timeout, so a sequence left unfinished would be
    // resolved or dropped before the keys are compared.
    d.Tick(5000);
    EXPECT_EQ(Drain(d), c.keys) << c.name;
    EXPECT_FALSE(d.HasPending()) << c.name;
  }
}

TEST(KeyDecoder, TableFedOneByteAtATime) {
  // Reads may split a sequence anywhere; bytes that follow each other closely belong together.
  for (const Case& c : Cases()) {
    KeyDecoder d;
    Millis t = 0;
    // Steps of 2 ms keep neighbouring bytes far inside the timeout. The view points at the loop's
    // own copy of the byte, so the decoder has to keep the byte itself, not the view.
    for (char b : c.bytes) d.Feed(std::string_view(&b, 1), t += 2);
    d.Tick(t + 5000);
    EXPECT_EQ(Drain(d), c.keys) << c.name;
  }
}

// Escape arrives at 1000 and its deadline is 2000, so an x at 1999 is the last moment that still
// makes Alt+X, scan code 45.
TEST(KeyDecoder, EscapeThenLetterWithinTheTimeoutIsAlt) {
  KeyDecoder d;
  d.Feed("\x1b", 1000);
  d.Tick(1999);
  EXPECT_EQ(d.Next(), std::nullopt);  // still waiting
  EXPECT_EQ(d.Deadline(), 2000);
  d.Feed("x", 1999);
  EXPECT_EQ(Drain(d), std::vector<std::string>{Ext(45)});
}

TEST(KeyDecoder, EscapeAloneIsDeliveredAtTheTimeout) {
  KeyDecoder d;
  d.Feed("\x1b", 1000);
  d.Tick(1999);
  EXPECT_EQ(d.Next(), std::nullopt);
  // The deadline itself counts as expired: nothing is delivered at 1999, Escape is at 2000.
  d.Tick(2000);
  EXPECT_EQ(Drain(d), std::vector<std::string>{Ch(27)});
  // With nothing left to wait for there is no deadline, so a caller that sleeps until it has no
  // reason to wake.
  EXPECT_EQ(d.Deadline(), std::nullopt);
}

TEST(KeyDecoder, LetterAfterTheTimeoutIsTwoKeysEvenWithoutATick) {
  KeyDecoder d;
  d.Feed("\x1b", 1000);
  // Feed compares the times before it takes the new byte. Escape has waited its full second, so it
  // is delivered alone and c stays a plain letter instead of becoming Alt+C.
  d.Feed("c", 2000);
  EXPECT_EQ(Drain(d), (std::vector<std::string>{Ch(27), Ch('c')}));
}

TEST(KeyDecoder, EscapeThenOAndBracketWaitForTheTimeout) {
  // ESC O starts SS3 keys, so Esc then O can only be told from them by the pause.
  KeyDecoder d;
  // At the timeout the pair is read as Alt+O: O is ninth in the top letter row, which starts at
  // 16, giving scan code 24.
  d.Feed("\x1bO", 0);
  EXPECT_EQ(d.Next(), std::nullopt);
  d.Tick(1000);
  EXPECT_EQ(Drain(d), std::vector<std::string>{Ext(24)});
  // A lone CSI start has no letter to fall back on, so the timeout drops both bytes and yields no
  // key.
  d.Feed("\x1b[", 3000);
  d.Tick(4000);
  EXPECT_EQ(Drain(d), std::vector<std::string>{});
  EXPECT_FALSE(d.HasPending());
}

TEST(KeyDecoder, DoubleEscapeGivesEscapeAndAStillPendingOne) {
  KeyDecoder d;
  d.Feed("\x1b", 0);
  // A second Escape settles the first one at once, without waiting for its deadline at 1000, and
  // starts its own wait, which ends at 1900.
  d.Feed("\x1b", 900);
  EXPECT_EQ(Drain(d), std::vector<std::string>{Ch(27)});
  // 1500 is past the first Escape's deadline but not the second's, so a decoder that kept the old
  // start time would fail here.
  d.Tick(1500);  // the second Escape has its own second to wait
  EXPECT_EQ(d.Next(), std::nullopt);
  // 1800 is still before 1900, so the second Escape joins with X as Alt+X.
  d.Feed("X", 1800);
  EXPECT_EQ(Drain(d), std::vector<std::string>{Ext(45)});
}

// A line feed is swallowed only when it closely follows a carriage return, as in the table's CR LF
// case. After five seconds it is a separate press of Enter.
TEST(KeyDecoder, LineFeedLongAfterCarriageReturnIsItsOwnEnter) {
  KeyDecoder d;
  d.Feed("\r", 0);
  d.Feed("\n", 5000);
  EXPECT_EQ(Drain(d), (std::vector<std::string>{Ch(13), Ch(13)}));
}

// The sequence is given up for its length, not its age, since only 1 ms passes. Were the decoder
// still inside it, z would be taken as its final byte and lost.
TEST(KeyDecoder, EndlessSequenceIsDropped) {
  KeyDecoder d;
  d.Feed("\x1b[" + std::string(100, '1'), 0);
  d.Feed("z", 1);
  EXPECT_EQ(Drain(d), std::vector<std::string>{Ch('z')});
}

// Scan codes run on without gaps along each letter row, from 16, 30 and 44, so the position in the
// row gives the expected code: X, second in its row, is 44 + 1 = 45.
TEST(KeyDecoder, AltLetterScanCodes) {
  const std::string row1 = "QWERTYUIOP", row2 = "ASDFGHJKL", row3 = "ZXCVBNM";
  for (std::size_t i = 0; i < row1.size(); ++i) EXPECT_EQ(AltLetterScan(row1[i]), 16 + i) << row1[i];
  for (std::size_t i = 0; i < row2.size(); ++i) EXPECT_EQ(AltLetterScan(row2[i]), 30 + i) << row2[i];
  for (std::size_t i = 0; i < row3.size(); ++i) EXPECT_EQ(AltLetterScan(row3[i]), 44 + i) << row3[i];
  // The loops use capitals; this checks that a small letter gives the same code.
  EXPECT_EQ(AltLetterScan('c'), keys::kAltC);
  // 0 stands for a character that has no Alt letter code.
  EXPECT_EQ(AltLetterScan('1'), 0);
}

}  // namespace
}  // namespace sky::console
