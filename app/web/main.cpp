// skymerion in a web page: the main flow on the page's console. The page's script puts
// skymr1.slb and skdata (the browser's stored one, or the bundled one on a first visit)
// in the current directory before main starts, and in the extended form the zone
// database in TZDIR with the browser's zone in TZ; main lays the page address's
// observation over skdata, and tells the page each step of the run (for its buttons)
// and each accepted observation (which the page stores and puts in its address). The
// page asks for the altitude chart of the last accepted observation when it is to show
// it (sky_web_chart), and for the mode of its address before the program starts
// (sky_web_extended); main tells it of every save, which it keeps in the browser's
// storage. When the run has ended the page offers to start again.
#include <emscripten.h>

#include <cstdlib>
#include <exception>
#include <fstream>
#include <optional>
#include <string>

#include "address.h"
#include "console/web_console.h"
#include "mainflow/datafile.h"
#include "mainflow/main_loop.h"
#include "mainflow/observation_almanac.h"
#include "mainflow/program_options.h"
#include "mainflow/zone_place.h"

// clang-format off
EM_JS(void, sky_web_ended, (int status, const char* reason), {
  Module.skyWeb.ended(status, UTF8ToString(reason));
});
EM_JS(int, sky_web_query, (char* buffer, int capacity), {
  const query = window.location.search;
  if (lengthBytesUTF8(query) >= capacity) return -1;
  stringToUTF8(query, buffer, capacity);
  return 0;
});
EM_JS(int, sky_web_stored, (char* buffer, int capacity), {
  const bytes = Module.skyWeb.storedBytes;
  if (!bytes || bytes.length >= capacity) return -1;
  HEAPU8.set(bytes, buffer);
  return bytes.length;
});
EM_JS(void, sky_web_note, (const char* text), {
  Module.skyWeb.note(UTF8ToString(text));
});
EM_JS(void, sky_web_step, (const char* step), {
  Module.skyWeb.step(UTF8ToString(step));
});
EM_JS(void, sky_web_accepted, (const char* content, int length, const char* query), {
  Module.skyWeb.accepted(HEAPU8.slice(content, content + length), UTF8ToString(query));
});
EM_JS(void, sky_web_saved, (const char* content, int length), {
  Module.skyWeb.saved(HEAPU8.slice(content, content + length));
});
// clang-format on

namespace {

using sky::mainflow::RunStep;

// The texts of the last accepted observation, for its chart, and the observer's height
// the address gives.
std::optional<sky::mainflow::ObservationTexts> lastAccepted;
double elevation = 0;

// What `make` writes of the last accepted observation, kept in `text` until the next call:
// empty before any calculation or when its texts name no instant in their zone.
const char* OfLastAccepted(std::string& text, std::string (*make)(const sky::mainflow::ObservationTexts&, double)) {
  text.clear();
  if (lastAccepted) {
    try {
      text = make(*lastAccepted, elevation);
    } catch (const std::exception&) {
      text.clear();  // no instant: no chart
    }
  }
  return text.c_str();
}

class PageObserver : public sky::mainflow::RunObserver {
 public:
  explicit PageObserver(bool extended) : extended_(extended) {}
  void StepReached(RunStep step) override {
    static constexpr const char* kNames[] = {"start", "form", "options", "page", "completion", "trap"};
    sky_web_step(kNames[static_cast<int>(step)]);
  }
  void ObservationAccepted(const sky::mainflow::ObservationTexts& texts) override {
    lastAccepted = texts;
    const std::string content = sky::mainflow::ObservationFileContent(texts);
    const std::string query = sky::web::AddressOf(texts, extended_, elevation);
    sky_web_accepted(content.data(), static_cast<int>(content.size()), query.c_str());
  }
  void ObservationSaved(const sky::mainflow::ObservationTexts& texts) override {
    const std::string content = sky::mainflow::ObservationFileContent(texts);
    sky_web_saved(content.data(), static_cast<int>(content.size()));
  }

 private:
  bool extended_;
};

// "The place is Tokyo, 35.65 N 139.74 E, the principal place of Asia/Tokyo in the zone
// database.", the page's note of a place taken for a zone.
std::string PlaceSentence(const sky::mainflow::PlaceTexts& place) {
  std::string sentence = sky::mainflow::PlaceNote(place) + ".";
  sentence[0] = 'T';
  return sentence;
}

// A zone the address gives without a place, over a stored place of another zone, stands
// at its principal place, as a zone given to the programs does; the note says which.
std::string ZonePlaceOfAddress(const sky::web::AddressObservation& address,
                               const sky::mainflow::ObservationTexts& stored, sky::mainflow::ObservationTexts& texts) {
  using sky::mainflow::kLatitudeField;
  using sky::mainflow::kLongitudeField;
  const auto& given = address.fields;
  if (!given[sky::mainflow::kZoneField] || given[kLatitudeField] || given[kLongitudeField]) return "";
  if (sky::mainflow::SameZone(stored.zoneText, texts.zoneText)) return "";
  const auto place = sky::mainflow::PrincipalPlace(texts.zoneText);
  if (!place) return "";
  sky::mainflow::PutPlace(texts, *place);
  return PlaceSentence(*place);
}

// The address's observation over skdata, written in place (not a save: the browser's
// stored observation changes only when a calculation is accepted or the program saves).
sky::web::AddressObservation TakeAddress(std::string& note) {
  std::string placeNote;
  static char query[4096];
  sky::web::AddressObservation address;
  if (sky_web_query(query, static_cast<int>(sizeof query)) == 0) {
    address = sky::web::ReadAddress(query);
  } else {
    address.problems.push_back("it is longer than the page reads");
    address.fieldsRefused = true;
  }
  if (address.GivesFields() && !address.fieldsRefused) {
    try {
      const auto stored = sky::mainflow::ReadObservationFile(sky::mainflow::kDataFileName);
      auto texts = sky::web::ApplyAddress(address, stored);
      if (!address.fieldsRefused) {
        placeNote = ZonePlaceOfAddress(address, stored, texts);
        std::ofstream(sky::mainflow::kDataFileName, std::ios::binary | std::ios::trunc)
            << sky::mainflow::ObservationFileContent(texts);
      }
    } catch (const sky::mainflow::DataFileError&) {
      // No skdata: the program says which files it needs.
    }
  }
  if (!address.problems.empty()) {
    note = address.fieldsRefused ? "The address's observation is not used: " : "In the address: ";
    for (std::size_t i = 0; i < address.problems.size(); ++i) note += (i ? "; " : "") + address.problems[i];
    note += ".";
  }
  if (!placeNote.empty()) note += (note.empty() ? "" : " ") + placeNote;
  return address;
}

// The extended form starts in the visitor's own zone (the browser's, which the page
// puts in TZ) where neither the address nor the stored observation names another: the
// stored zone is one of the numbered ones of the classic 1900-1999 edition, or there is none.
std::string StartingZone(const sky::web::AddressObservation& address, std::string& note) {
  const bool addressGivesZone = address.fields[sky::mainflow::kZoneField] && !address.fieldsRefused;
  if (!address.extended || addressGivesZone) return "";
  std::string stored;
  try {
    stored = sky::mainflow::ReadObservationFile(sky::mainflow::kDataFileName).zoneText;
  } catch (const sky::mainflow::DataFileError&) {
    // None stored: the browser's zone.
  }
  const auto first = stored.find_first_not_of(' ');
  if (first != std::string::npos && !(stored[first] >= '0' && stored[first] <= '9')) return "";
  const char* own = std::getenv("TZ");
  if (own == nullptr || *own == '\0') return "";
  try {
    return sky::mainflow::TzZoneText(own, sky::mainflow::kAddressFace);
  } catch (const sky::UsageError& e) {
    if (!note.empty()) note += " ";
    note += std::string("This browser's time zone is not used: ") + e.what() + ".";
    return "";
  }
}

}  // namespace

// Whether the page's address asks for the extended form. The page asks before the
// program starts (its files are being laid out: main has not run, and this reads only
// the address), so that it fetches the zone database only for that form.
// An address without fields over a stored observation the extended form saved (the
// page hands its bytes over as Module.skyWeb.storedBytes) opens that form too, as the
// classic program does with such a data file, so that its zone database is laid out.
extern "C" EMSCRIPTEN_KEEPALIVE int sky_web_extended() {
  static char query[4096];
  if (sky_web_query(query, static_cast<int>(sizeof query)) != 0) return 0;
  if (sky::web::ExtendedAddress(query)) return 1;
  if (sky::web::ReadAddress(query).GivesFields()) return 0;
  static char stored[4096];
  const int length = sky_web_stored(stored, static_cast<int>(sizeof stored));
  if (length < 0) return 0;
  sky::mainflow::ObservationTexts texts;
  std::string_view rest(stored, static_cast<std::size_t>(length));
  for (int i = 0; i < sky::mainflow::kFieldCount && !rest.empty(); ++i) {
    const auto end = rest.find('\n');
    std::string line(rest.substr(0, end));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    texts.field(i) = line;
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  }
  return sky::mainflow::LooksSavedByExtendedForm(texts) ? 1 : 0;
}

// The day's events of the same almanac as the chart, as skymerion-print --almanac
// prints its table: the chart's text for a visitor who cannot see it. Empty when the
// chart is. The text stays until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sky_web_chart_events() {
  static std::string events;
  return OfLastAccepted(events, sky::mainflow::ObservationEvents);
}

// The SVG altitude chart of the last accepted observation's day, as skymerion-print
// --almanac --format svg draws it for the same texts; empty before any calculation or
// when the texts name no instant in their zone. The page calls it while the program
// waits for a key: it starts no wait of its own. The text stays until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sky_web_chart() {
  static std::string chart;
  return OfLastAccepted(chart, sky::mainflow::ObservationChart);
}

int main() {
  std::string note;
  const sky::web::AddressObservation address = TakeAddress(note);
  sky::mainflow::ProgramOptions options;
  options.extended = address.extended;
  options.now = address.now;
  options.elevation = elevation = address.elevation;
  options.zoneText = StartingZone(address, note);
  options.placeGiven = !address.fieldsRefused && (address.fields[sky::mainflow::kLatitudeField].has_value() ||
                                                  address.fields[sky::mainflow::kLongitudeField].has_value());
  sky::mainflow::ObservationTexts stored;
  try {
    stored = sky::mainflow::ReadObservationFile(sky::mainflow::kDataFileName);
  } catch (const sky::mainflow::DataFileError&) {
    // None: the program says which files it needs.
  }
  // The browser's zone over a stored place of another zone: the form starts at the
  // zone's principal place (ApplyStartingPlace), and the note says so too.
  if (!options.zoneText.empty() && !options.placeGiven && !sky::mainflow::SameZone(stored.zoneText, options.zoneText)) {
    if (const auto place = sky::mainflow::PrincipalPlace(options.zoneText))
      note += (note.empty() ? "" : " ") + PlaceSentence(*place);
  }
  // A stored observation of the extended form opens that form (RunPass says so on it);
  // the address written after a calculation is then the extended form's too.
  const bool extended = address.extended || sky::mainflow::WrittenByExtendedForm(stored);
  if (!note.empty()) sky_web_note(note.c_str());
  const auto host = sky::console::BrowserHost();
  sky::console::WebConsole console(*host);
  PageObserver observer(extended);
  sky::mainflow::ProgramEnd end;
  int status = sky::mainflow::kExitTrapped;
  try {
    status = sky::mainflow::RunProgram(console, ".", &end, options, &observer);
  } catch (const std::exception& e) {
    end.reason = e.what();
  }
  console.Present();
  sky_web_ended(status, end.reason.c_str());
  return status;
}
