// A console without a terminal, for tests and the batch tool: keys come from a scripted
// queue, the clock is a FakeClock, and beeps and presented frames are counted. Running out
// of scripted keys while the program waits for one throws ScriptExhausted, so a test that
// expects more input than it supplied fails at once instead of hanging.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/fake_clock.h"

namespace sky::console {

class VirtualConsole : public Console {
 public:
  VirtualConsole() = default;

  // Queues each character as one ordinary key ("\r" is Enter, "\x1b" Escape, "\b" Backspace).
  void PushKeys(std::string_view ordinaryChars);
  // Queues one key as given: one character, or NUL + scan code for an extended key.
  void PushKey(std::string key);
  // Queues an extended key by scan code (keys::kUp, keys::kAltX, ...).
  void PushExtended(std::uint8_t scan) { PushKey(keys::Extended(scan)); }
  // Queues text followed by Enter.
  void PushLine(std::string_view text);
  std::size_t pendingKeys() const { return keys_.size(); }
  // Keys taken so far by PollKey or WaitKey.
  std::size_t keysRead() const { return keysRead_; }

  std::string PollKey() override;
  std::string WaitKey() override;
  void Beep() override { ++beeps_; }
  void Present() override;
  Clock& clock() override { return clock_; }
  int AdapterClass() const override { return adapterClass_; }

  void SetAdapterClass(int adapterClass) { adapterClass_ = adapterClass; }
  FakeClock& fakeClock() { return clock_; }
  int beeps() const { return beeps_; }
  int frames() const { return frames_; }

  // When on, every Present keeps a copy of the display.
  void KeepSnapshots(bool keep) { keepSnapshots_ = keep; }
  const std::vector<Display>& snapshots() const { return snapshots_; }

 private:
  std::deque<std::string> keys_;
  std::size_t keysRead_ = 0;
  FakeClock clock_;
  int adapterClass_ = 7;
  int beeps_ = 0;
  int frames_ = 0;
  bool keepSnapshots_ = false;
  std::vector<Display> snapshots_;
};

}  // namespace sky::console
