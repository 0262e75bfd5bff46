// The page's address, read and written.
#include "address.h"

#include <algorithm>
#include <cstdio>

#include "civil/zone.h"
#include "mainflow/command_line.h"
#include "mainflow/program_options.h"
#include "mainflow/zone_place.h"
#include "text/text.h"

namespace sky::web {

namespace {

using mainflow::FieldTable;
using mainflow::kFieldCount;
using mainflow::ObservationTexts;

using mainflow::kLatitudeField;
using mainflow::kLongitudeField;
using mainflow::kTimeField;
using mainflow::kYearField;
using mainflow::kZoneField;
constexpr int kDayField = 2, kMonthField = 3;

// Accepts both letter cases and returns -1 for anything else, which Decode tests before it
// combines two digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A query component as a form submits it: "+" is a blank, %XX a byte. False when a "%"
// is not followed by two hexadecimal digits.
bool Decode(std::string_view in, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '+') {
      out += ' ';
    } else if (in[i] == '%') {
      // Both digits must lie inside the text: "%4" has size 2, so 0 + 2 >= 2 fails, while "%41"
      // has size 3 and passes.
      if (i + 2 >= in.size()) return false;
      const int high = HexDigit(in[i + 1]);
      const int low = HexDigit(in[i + 2]);
      if (high < 0 || low < 0) return false;
      // "%2B" gives 2 * 16 + 11 = 43, a "+", which is how a plus sign gets through although a bare
      // "+" becomes a blank.
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += in[i];
    }
  }
  return true;
}

// A yes-or-no parameter: present alone, or 1/true/yes, or 0/false/no.
std::optional<bool> Flag(const std::string& text) {
  // The comparison is exact, so "True" gives no value and the caller reports it. An empty text
  // counts as yes, which makes "now" and "now=" the same.
  if (text.empty() || text == "1" || text == "true" || text == "yes") return true;
  if (text == "0" || text == "false" || text == "no") return false;
  return std::nullopt;
}

// Blanks around a parameter's text are not part of it (a "+" sign typed into an
// address arrives as a blank).
std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // A text of blanks alone ends here, because substr would throw on a start of npos.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

using text::BeginsWithNumber;
using text::Quoted;

std::size_t Digits(std::string_view text, std::size_t i) {
  const std::size_t from = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  return i - from;
}

// Whether the whole text is a number as field `i` of `fields` is written: whole numbers
// for the zone and the date, a time hh.mm, a latitude or longitude with a decimal point.
// Where the table reads values as people write them a time may take a colon and a
// latitude or longitude its hemisphere's letter. Anything else (a comma for the point,
// an exponent, a letter after the digits) is not the number the form would read.
bool WholeNumber(int i, std::string_view text, const FieldTable& fields) {
  const mainflow::FieldSpec& f = fields[static_cast<std::size_t>(i)];
  const bool decimal = i == kTimeField || i == kLatitudeField || i == kLongitudeField;
  if (f.asWritten && (i == kLatitudeField || i == kLongitudeField) && !text.empty()) {
    const char c = static_cast<char>(text.back() & ~0x20);
    const bool hemisphere = i == kLatitudeField ? (c == 'N' || c == 'S') : (c == 'E' || c == 'W');
    if (hemisphere) text.remove_suffix(1);
  }
  std::size_t at = 0;
  if (i != kTimeField && at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t whole = Digits(text, at);
  at += whole;
  if (at == text.size()) return whole > 0;
  const bool point = text[at] == '.' || (f.asWritten && i == kTimeField && text[at] == ':');
  if (!decimal || !point) return false;
  const std::size_t fraction = Digits(text, at + 1);
  return at + 1 + fraction == text.size() && whole + fraction > 0;
}

// %g drops needless decimals, so 2400.0 reads "2400". ApplyAddress also uses the result as a field
// text, not only in messages.
std::string Bound(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

std::string RangeText(int i, const FieldTable& fields) {
  const mainflow::FieldSpec& f = fields[static_cast<std::size_t>(i)];
  std::string range = Bound(f.low) + " to " + Bound(f.high);
  if (i == kYearField && &fields != &mainflow::kExtendedFields)
    range += " (add extended to the address for " + Bound(mainflow::kExtendedFields[kYearField].low) + " to " +
             Bound(mainflow::kExtendedFields[kYearField].high) + ")";
  return range;
}

// The syntax checks of one field text: what the form could hold, wholly a number.
std::optional<std::string> FieldProblem(int i, const std::string& text, const std::string& parameter,
                                        const FieldTable& fields) {
  const mainflow::FieldSpec& f = fields[static_cast<std::size_t>(i)];
  const std::string what = std::string("the ") + f.label + " " + Quoted(text) + " (" + parameter + ")";
  for (const char c : text) {
    if (c < 32 || c > 126) return what + " holds a character the form cannot take";
  }
  if (text.size() > static_cast<std::size_t>(f.width))
    return what + " is longer than the form's field of " + std::to_string(f.width) +
           (f.width == 1 ? " character" : " characters");
  if (!BeginsWithNumber(text)) return what + " is not a number";
  if (!WholeNumber(i, text, fields)) {
    if (text.find(',') != std::string::npos) return what + " is not a number: a point marks the decimals, as in 52.5";
    return what + " is not wholly a number";
  }
  return std::nullopt;
}

// ---- the parameters of the address

enum class Parameter {
  kExtended,
  kZone,
  kDate,
  kTime,
  kLatitude,
  kLongitude,
  kTz,
  kUtcOffset,
  kNow,
  kPlace,
  kElevation
};
constexpr std::size_t kParameterCount = 11;
constexpr std::array<const char*, kParameterCount> kParameterNames{
    "extended", "zone", "date", "time", "lat", "long", "tz", "utc-offset", "now", "place", "elevation"};

const char* NameOf(Parameter p) { return kParameterNames[static_cast<std::size_t>(p)]; }

// "zone, time, ...": the address's share of the option table, in the table's order.
std::string AddressParameterList() {
  std::string list;
  for (const mainflow::OptionSpec& o : mainflow::OptionsOf(mainflow::kAddressFace))
    list += (list.empty() ? "" : ", ") + mainflow::Spelled(o.name, mainflow::kAddressFace);
  return list;
}

// The field a parameter of one field gives.
int FieldOf(Parameter p) {
  switch (p) {
    case Parameter::kZone: return kZoneField;
    case Parameter::kTime: return kTimeField;
    case Parameter::kLatitude: return kLatitudeField;
    default: return kLongitudeField;
  }
}

struct Given {
  Parameter parameter;
  std::string text;  // decoded, blanks around it trimmed
};

struct Parameters {
  std::vector<Given> given;  // in the address's order, each parameter once
  std::array<bool, kParameterCount> seen{};
  bool Has(Parameter p) const { return seen[static_cast<std::size_t>(p)]; }
};

// The address's parameters, each decoded; a part that cannot be decoded, a name that is
// not a parameter and a parameter given twice are problems.
Parameters SplitQuery(std::string_view query, AddressObservation& a) {
  Parameters ps;
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (pair.empty()) continue;
    const auto eq = pair.find('=');
    std::string name, value;
    if (!Decode(pair.substr(0, eq), name) ||
        !Decode(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1), value)) {
      a.problems.push_back("the address part " + Quoted(pair) + " has a % not followed by two hexadecimal digits");
      a.fieldsRefused = true;
      continue;
    }
    // The option table says what the address takes, as it does for the command lines.
    const auto known = std::find(kParameterNames.begin(), kParameterNames.end(), name);
    if (!mainflow::FindOption(name, mainflow::kAddressFace) || known == kParameterNames.end()) {
      a.problems.push_back("the address's " + Quoted(name) + " is not a parameter of the page (" +
                           AddressParameterList() + ")");
      continue;
    }
    const auto p = static_cast<Parameter>(known - kParameterNames.begin());
    if (ps.Has(p)) {
      a.problems.push_back(std::string(NameOf(p)) + " is given twice");
      if (p != Parameter::kExtended) a.fieldsRefused = true;
      continue;
    }
    ps.seen[static_cast<std::size_t>(p)] = true;
    ps.given.push_back({p, Trimmed(value)});
  }
  return ps;
}

// Two parameters for one field: which one is meant cannot be told.
void CheckConflicts(const Parameters& ps, AddressObservation& a) {
  const auto conflict = [&](Parameter first, Parameter second, const char* what) {
    if (ps.Has(first) && ps.Has(second)) {
      a.problems.push_back(std::string(NameOf(first)) + " and " + NameOf(second) + " both give " + what +
                           "; give one of them");
      a.fieldsRefused = true;
    }
  };
  conflict(Parameter::kZone, Parameter::kTz, "the zone");
  conflict(Parameter::kZone, Parameter::kUtcOffset, "the zone");
  conflict(Parameter::kTz, Parameter::kUtcOffset, "the zone");
  conflict(Parameter::kNow, Parameter::kDate, "the date");
  conflict(Parameter::kNow, Parameter::kTime, "the time");
  conflict(Parameter::kPlace, Parameter::kLatitude, "the latitude");
  conflict(Parameter::kPlace, Parameter::kLongitude, "the longitude");
}

// extended and now. A flag that is not yes or no is a problem, not a refusal of fields.
void ReadFlag(const Given& g, AddressObservation& a, bool noteProblems) {
  const auto flag = Flag(g.text);
  if (!flag) {
    if (noteProblems)
      a.problems.push_back(std::string(NameOf(g.parameter)) + " " + Quoted(g.text) +
                           " must be 1 or 0 (or have no value)");
  } else if (g.parameter == Parameter::kExtended) {
    a.extended = a.extended || *flag;
  } else if (*flag) {
    a.now = true;
    a.extended = true;
  }
}

// The mode the address asks for: extended, or a parameter that implies it (as the
// interactive program's --tz, --utc-offset and --now do).
void ReadMode(const Parameters& ps, AddressObservation& a, bool noteProblems) {
  for (const Given& g : ps.given) {
    if (g.parameter == Parameter::kExtended || g.parameter == Parameter::kNow) ReadFlag(g, a, noteProblems);
    if (g.parameter == Parameter::kTz || g.parameter == Parameter::kUtcOffset || g.parameter == Parameter::kPlace)
      a.extended = true;
  }
}

// tz and utc-offset: the checks and messages of the command line's options, in the
// address's own spelling.
void ReadZoneOption(const Given& g, AddressObservation& a) {
  try {
    a.fields[kZoneField] = g.parameter == Parameter::kTz ? mainflow::TzZoneText(g.text, mainflow::kAddressFace)
                                                         : mainflow::UtcOffsetZoneText(g.text, mainflow::kAddressFace);
  } catch (const UsageError& e) {
    a.problems.push_back(e.what());
    a.fieldsRefused = true;
  }
}

// place: a place of the zone database's table by name, as --place takes it: the latitude
// and longitude, and the zone unless zone, tz or utc-offset gives one.
void ReadPlace(const Given& g, const Parameters& ps, AddressObservation& a) {
  try {
    const mainflow::PlaceTexts place = mainflow::PlaceNamed(g.text);
    a.fields[kLatitudeField] = place.latitudeText;
    a.fields[kLongitudeField] = place.longitudeText;
    if (!ps.Has(Parameter::kZone) && !ps.Has(Parameter::kTz) && !ps.Has(Parameter::kUtcOffset))
      a.fields[kZoneField] = place.zone;
  } catch (const civil::ZoneError& e) {
    a.problems.push_back(std::string("place ") + e.what());
    a.fieldsRefused = true;
  }
}

// elevation: the observer's height, as --elevation takes it. Not a field: a bad one is
// noted and the almanac stays at the sea's level.
void ReadElevation(const Given& g, AddressObservation& a) {
  try {
    a.elevation = mainflow::ElevationMetres(g.text, mainflow::kAddressFace);
  } catch (const UsageError& e) {
    a.problems.push_back(e.what());
  }
}

// One field's text, checked as the form would hold it.
void ReadField(int field, std::string text, const char* parameter, AddressObservation& a) {
  if (auto problem = FieldProblem(field, text, parameter, a.fieldTable())) {
    a.problems.push_back(*problem);
    a.fieldsRefused = true;
  }
  a.fields[static_cast<std::size_t>(field)] = std::move(text);
}

// D/M/YYYY: the day, month and year fields.
void ReadDate(const std::string& text, AddressObservation& a) {
  const auto s1 = text.find('/');
  const auto s2 = s1 == std::string::npos ? s1 : text.find('/', s1 + 1);
  if (s2 == std::string::npos || text.find('/', s2 + 1) != std::string::npos) {
    a.problems.push_back("the date " + Quoted(text) + " is not of the form D/M/YYYY");
    a.fieldsRefused = true;
    return;
  }
  ReadField(kDayField, text.substr(0, s1), "date", a);
  ReadField(kMonthField, text.substr(s1 + 1, s2 - s1 - 1), "date", a);
  ReadField(kYearField, text.substr(s2 + 1), "date", a);
}

}  // namespace

// Tells only that a text was stored. Refused texts are stored too, so callers must test
// fieldsRefused as well.
bool AddressObservation::GivesFields() const {
  for (const auto& f : fields)
    if (f) return true;
  return false;
}

bool ExtendedAddress(std::string_view query) {
  AddressObservation a;
  ReadMode(SplitQuery(query, a), a, /*noteProblems=*/false);
  return a.extended;
}

AddressObservation ReadAddress(std::string_view query) {
  AddressObservation a;
  const Parameters ps = SplitQuery(query, a);
  CheckConflicts(ps, a);
  // The mode first: it chooses the table the fields are read by.
  ReadMode(ps, a, /*noteProblems=*/true);
  for (const Given& g : ps.given) {
    switch (g.parameter) {
      case Parameter::kExtended:
      case Parameter::kNow: break;
      case Parameter::kTz:
      case Parameter::kUtcOffset: ReadZoneOption(g, a); break;
      case Parameter::kDate: ReadDate(g.text, a); break;
      case Parameter::kPlace: ReadPlace(g, ps, a); break;
      case Parameter::kElevation: ReadElevation(g, a); break;
      default: ReadField(FieldOf(g.parameter), g.text, NameOf(g.parameter), a); break;
    }
  }
  return a;
}

// Returns the stored texts unchanged on refusal, so a caller tells refusal from success by
// fieldsRefused, which this call may set.
ObservationTexts ApplyAddress(AddressObservation& address, ObservationTexts stored) {
  if (address.fieldsRefused || !address.GivesFields()) return stored;
  ObservationTexts merged = stored;
  for (int i = 0; i < kFieldCount; ++i)
    if (const auto& f = address.fields[static_cast<std::size_t>(i)]) merged.field(i) = *f;
  // The form's own range check, field by field in its order. A stored field out of
  // range is the form's to report; here it stands in at its lowest value so that the
  // given fields after it are checked too.
  const FieldTable& fields = address.fieldTable();
  ObservationTexts probe = merged;
  bool refused = false;
  for (int bad = mainflow::FirstInvalidField(probe, fields); bad >= 0;
       bad = mainflow::FirstInvalidField(probe, fields)) {
    const auto& given = address.fields[static_cast<std::size_t>(bad)];
    if (given) {
      const mainflow::FieldSpec& f = fields[static_cast<std::size_t>(bad)];
      address.problems.push_back(std::string("the ") + f.label + " " + Quoted(*given) + " is out of range: the " +
                                 f.label + " must be " + RangeText(bad, fields));
      refused = true;
    }
    // Done for given fields as well, otherwise the search would find the same field again and the
    // loop would not end. With a bad stored year and a bad given latitude, the first turn replaces
    // the year silently and the second reports the latitude.
    probe.field(bad) = Bound(fields[static_cast<std::size_t>(bad)].low);
  }
  if (refused) {
    address.fieldsRefused = true;
    return stored;
  }
  return merged;
}

std::string AddressOf(const ObservationTexts& texts, bool extended, double elevation) {
  const auto encode = [](const std::string& text) {
    std::string out;
    const auto end = text.find_last_not_of(' ');
    for (std::size_t i = 0; end != std::string::npos && i <= end; ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                         c == '.' || c == '_' || c == '~' || c == '/';
      if (plain) {
        out += static_cast<char>(c);
      } else {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        out += hex;
      }
    }
    return out;
  };
  const FieldTable& fields = extended ? mainflow::kExtendedFields : mainflow::kFields;
  // A field as the address writes it: its text, or where that is not wholly a number,
  // the number the form read from it.
  const auto number = [&](int i) {
    const std::string text = Trimmed(texts.field(i));
    if (WholeNumber(i, text, fields)) return encode(text);
    char value[32];
    std::snprintf(value, sizeof value, "%.10g", mainflow::FieldValue(texts, i, fields));
    return encode(value);
  };
  std::string zone = "zone=";
  std::string zoneText = number(kZoneField);
  if (extended) {
    zone = "extended&zone=";
    try {
      const civil::Zone::Kind kind = civil::Zone::FromText(texts.zoneText).kind();
      if (kind == civil::Zone::Kind::kNamed) zone = "tz=";
      if (kind == civil::Zone::Kind::kFixedOffset) zone = "utc-offset=";
      if (kind != civil::Zone::Kind::kNumbered) zoneText = encode(texts.zoneText);
    } catch (const civil::ZoneError&) {
      // Not a zone (the form accepted it, so it cannot be): left to the form as it is.
    }
  }
  std::string q = "?" + zone + zoneText;
  q += "&date=" + number(kDayField) + "/" + number(kMonthField) + "/" + number(kYearField);
  q += "&time=" + number(kTimeField);
  q += "&lat=" + number(kLatitudeField);
  q += "&long=" + number(kLongitudeField);
  if (elevation != 0) q += "&elevation=" + std::to_string(static_cast<int>(elevation));
  return q;
}

}  // namespace sky::web
