// Reads and saves of the data file that ask the user while another program holds it.
#include "mainflow/held_data_file.h"

#include <cctype>
#include <functional>

#include "mainflow/datafile.h"
#include "mainflow/extended_form.h"

namespace sky::mainflow {
namespace {

// Runs `access` until it gets the lock or the user leaves; true when it ran.
bool UntilFreeOrLeft(console::Console& console, const char* prompt, const std::function<void()>& access) {
  for (;;) {
    try {
      access();
      return true;
    } catch (const DataFileBusy&) {
      console::Display& d = console.display();
      ShowFormMessage(d, prompt);
      console.Beep();
      std::string key;
      for (;;) {
        key = console.WaitKey();
        if (key.size() != 1) continue;
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
        if (c == console::keys::kEnter || c == 'X') break;
      }
      ClearFormMessage(d);
      console.Present();
      if (key[0] != console::keys::kEnter) return false;
    }
  }
}

}  // namespace

ObservationTexts ReadDataFileAsked(console::Console& console, const std::string& path) {
  ObservationTexts texts;
  std::string held;
  const bool read = UntilFreeOrLeft(console, kHeldReadPrompt, [&] {
    try {
      texts = ReadObservationFile(path, &console.clock());
    } catch (const DataFileBusy& e) {
      held = e.what();
      throw;
    }
  });
  if (!read) throw DataFileBusy(held);
  return texts;
}

bool SaveDataFileAsked(console::Console& console, const std::string& path, const ObservationTexts& texts) {
  return UntilFreeOrLeft(console, kHeldSavePrompt, [&] { WriteObservationFile(path, texts, &console.clock()); });
}

}  // namespace sky::mainflow
