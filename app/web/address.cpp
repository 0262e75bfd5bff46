// The page's address, read and written.
#include "address.h"

#include <cstdio>

#include "civil/zone.h"
#include "mainflow/program_options.h"
#include "text/text.h"

namespace sky::web {

namespace {

using mainflow::FieldTable;
using mainflow::kFieldCount;
using mainflow::ObservationTexts;

constexpr int kZone = 0, kTime = 1, kDay = 2, kMonth = 3, kYear = 4, kLatitude = 5, kLongitude = 6;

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
      if (i + 2 >= in.size()) return false;
      const int high = HexDigit(in[i + 1]);
      const int low = HexDigit(in[i + 2]);
      if (high < 0 || low < 0) return false;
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
  if (text.empty() || text == "1" || text == "true" || text == "yes") return true;
  if (text == "0" || text == "false" || text == "no") return false;
  return std::nullopt;
}

// Blanks around a parameter's text are not part of it (a "+" sign typed into an
// address arrives as a blank).
std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

using text::BeginsWithNumber;
using text::Quoted;

std::string Bound(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

std::string RangeText(int i, const FieldTable& fields) {
  const mainflow::FieldSpec& f = fields[static_cast<std::size_t>(i)];
  std::string range = Bound(f.low) + " to " + Bound(f.high);
  if (i == kYear && &fields != &mainflow::kExtendedFields)
    range += " (add extended to the address for " + Bound(mainflow::kExtendedFields[kYear].low) + " to " +
             Bound(mainflow::kExtendedFields[kYear].high) + ")";
  return range;
}

// The syntax checks of one field text: what the form could hold.
std::optional<std::string> FieldProblem(int i, const std::string& text, const std::string& parameter) {
  const mainflow::FieldSpec& f = mainflow::kFields[static_cast<std::size_t>(i)];
  const std::string what = std::string("the ") + f.label + " " + Quoted(text) + " (" + parameter + ")";
  for (const char c : text) {
    if (c < 32 || c > 126) return what + " holds a character the form cannot take";
  }
  if (text.size() > static_cast<std::size_t>(f.width))
    return what + " is longer than the form's field of " + std::to_string(f.width) +
           (f.width == 1 ? " character" : " characters");
  if (!BeginsWithNumber(text)) return what + " is not a number";
  return std::nullopt;
}

}  // namespace

bool AddressObservation::GivesFields() const {
  for (const auto& f : fields)
    if (f) return true;
  return false;
}

AddressObservation ReadAddress(std::string_view query) {
  AddressObservation a;
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  static constexpr int kParameters = 9;
  static constexpr const char* kNames[kParameters] = {"extended", "zone", "date",       "time", "lat",
                                                      "long",     "tz",   "utc-offset", "now"};
  constexpr int kExtended = 0, kZoneParameter = 1, kDate = 2, kTimeParameter = 3, kTz = 6, kUtcOffset = 7, kNow = 8;
  std::array<bool, kParameters> seen{};
  std::vector<std::pair<int, std::string>> given;  // parameter index, its decoded text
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
    int index = -1;
    for (int k = 0; k < kParameters; ++k)
      if (name == kNames[k]) index = k;
    if (index < 0) {
      a.problems.push_back("the address's " + Quoted(name) +
                           " is not a parameter of the page (extended, zone, tz, utc-offset, date, time, now, lat, "
                           "long)");
      continue;
    }
    if (seen[static_cast<std::size_t>(index)]) {
      a.problems.push_back(std::string(kNames[index]) + " is given twice");
      if (index != kExtended) a.fieldsRefused = true;
      continue;
    }
    seen[static_cast<std::size_t>(index)] = true;
    given.emplace_back(index, Trimmed(value));
  }
  // Two parameters for one field: which one is meant cannot be told.
  const auto conflict = [&](int first, int second, const char* what) {
    if (seen[static_cast<std::size_t>(first)] && seen[static_cast<std::size_t>(second)]) {
      a.problems.push_back(std::string(kNames[first]) + " and " + kNames[second] + " both give " + what +
                           "; give one of them");
      a.fieldsRefused = true;
    }
  };
  conflict(kZoneParameter, kTz, "the zone");
  conflict(kZoneParameter, kUtcOffset, "the zone");
  conflict(kTz, kUtcOffset, "the zone");
  conflict(kNow, kDate, "the date");
  conflict(kNow, kTimeParameter, "the time");

  for (const auto& [index, text] : given) {
    if (index == kExtended || index == kNow) {
      const auto flag = Flag(text);
      if (!flag) {
        a.problems.push_back(std::string(kNames[index]) + " " + Quoted(text) + " must be 1 or 0 (or have no value)");
      } else if (index == kExtended) {
        a.extended = a.extended || *flag;
      } else if (*flag) {
        a.now = true;
        a.extended = true;
      }
      continue;
    }
    if (index == kTz || index == kUtcOffset) {
      // As the command line's options: the same checks, the same messages, named as the
      // address names them.
      a.extended = true;
      try {
        a.fields[kZone] = index == kTz ? mainflow::TzZoneText(text) : mainflow::UtcOffsetZoneText(text);
      } catch (const mainflow::OptionError& e) {
        std::string why = e.what();
        if (why.rfind("--", 0) == 0) why.erase(0, 2);
        a.problems.push_back(why);
        a.fieldsRefused = true;
      }
      continue;
    }
    const std::string parameter = kNames[index];
    std::vector<std::pair<int, std::string>> parts;
    if (index == kDate) {
      const auto s1 = text.find('/');
      const auto s2 = s1 == std::string::npos ? s1 : text.find('/', s1 + 1);
      if (s2 == std::string::npos || text.find('/', s2 + 1) != std::string::npos) {
        a.problems.push_back("the date " + Quoted(text) + " is not of the form D/M/YYYY");
        a.fieldsRefused = true;
        continue;
      }
      parts = {{kDay, text.substr(0, s1)}, {kMonth, text.substr(s1 + 1, s2 - s1 - 1)}, {kYear, text.substr(s2 + 1)}};
    } else {
      const int field = index == kZoneParameter   ? kZone
                        : index == kTimeParameter ? kTime
                        : index == 4              ? kLatitude
                                                  : kLongitude;
      parts = {{field, text}};
    }
    for (auto& [field, part] : parts) {
      if (auto problem = FieldProblem(field, part, parameter)) {
        a.problems.push_back(*problem);
        a.fieldsRefused = true;
      }
      a.fields[static_cast<std::size_t>(field)] = std::move(part);
    }
  }
  return a;
}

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
    probe.field(bad) = Bound(fields[static_cast<std::size_t>(bad)].low);
  }
  if (refused) {
    address.fieldsRefused = true;
    return stored;
  }
  return merged;
}

std::string AddressOf(const ObservationTexts& texts, bool extended) {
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
  std::string zone = "zone=";
  if (extended) {
    zone = "extended&zone=";
    try {
      const civil::Zone::Kind kind = civil::Zone::FromText(texts.zoneText).kind();
      if (kind == civil::Zone::Kind::kNamed) zone = "tz=";
      if (kind == civil::Zone::Kind::kFixedOffset) zone = "utc-offset=";
    } catch (const civil::ZoneError&) {
      // Not a zone (the form accepted it, so it cannot be): left to the form as it is.
    }
  }
  std::string q = "?" + zone + encode(texts.zoneText);
  q += "&date=" + encode(texts.dayText) + "/" + encode(texts.monthText) + "/" + encode(texts.yearText);
  q += "&time=" + encode(texts.timeText);
  q += "&lat=" + encode(texts.latitudeText);
  q += "&long=" + encode(texts.longitudeText);
  return q;
}

}  // namespace sky::web
