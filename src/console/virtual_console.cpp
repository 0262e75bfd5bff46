// Virtual console: a scripted keyboard over the shared display.
#include "console/virtual_console.h"

#include <utility>

namespace sky::console {

void VirtualConsole::PushKeys(std::string_view ordinaryChars) {
  // A NUL in the text becomes a key of its own, so an extended key must go through PushKey
  // instead.
  for (char c : ordinaryChars) keys_.emplace_back(1, c);
}

void VirtualConsole::PushKey(std::string key) {
  // An empty key is refused because PollKey returns an empty string to mean that no key was
  // waiting.
  if (key.empty() || key.size() > 2 || (key.size() == 2 && key[0] != '\0')) {
    throw std::invalid_argument("VirtualConsole::PushKey: a key is one character or NUL + scan code");
  }
  keys_.push_back(std::move(key));
}

void VirtualConsole::PushLine(std::string_view text) {
  PushKeys(text);
  PushKeys("\r");
}

std::string VirtualConsole::PollKey() {
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  ++keysRead_;
  return key;
}

std::string VirtualConsole::WaitKey() {
  // Presenting before the queue is checked counts the final screen as a frame even when the wait
  // ends in ScriptExhausted.
  Present();
  if (keys_.empty()) {
    throw ScriptExhausted("VirtualConsole: the program waits for a key but the script has run out (" +
                          std::to_string(keysRead_) + " keys were read); screen now:\n" + display_.DumpText());
  }
  return PollKey();
}

void VirtualConsole::Present() {
  ++frames_;
  // Stores a full copy, so later drawing leaves earlier snapshots unchanged.
  if (keepSnapshots_) snapshots_.push_back(display_);
}

}  // namespace sky::console
