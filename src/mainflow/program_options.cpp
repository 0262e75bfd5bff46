// The zone options of the interactive program.
#include "mainflow/program_options.h"

#include "civil/zone.h"
#include "text/text.h"

namespace sky::mainflow {

namespace {

std::string Fitted(std::string_view option, std::string text) {
  if (text.size() > static_cast<std::size_t>(kZoneNameWidth))
    throw OptionError(std::string(option) + " " + text + ": longer than the form's zone field of " +
                      std::to_string(kZoneNameWidth) + " columns");
  return text;
}

}  // namespace

std::string TzZoneText(std::string_view name, std::string_view option) {
  try {
    return Fitted(option, civil::Zone::Named(name).label());
  } catch (const civil::ZoneError& e) {
    throw OptionError(std::string(option) + ": " + e.what());
  }
}

std::string UtcOffsetZoneText(std::string_view offset, std::string_view option) {
  std::string text(offset);
  if (!text.empty() && text.front() != '+' && text.front() != '-') text.insert(0, 1, '+');
  try {
    civil::Zone::FixedOffset(text);
  } catch (const civil::ZoneError& e) {
    throw OptionError(std::string(option) + ": " + e.what());
  }
  return Fitted(option, text);
}

double ElevationMetres(const std::string& text) {
  const bool digits = !text.empty() && text.size() <= 4 && text.find_first_not_of("0123456789") == std::string::npos;
  if (!digits || std::stoi(text) > 9000)
    throw OptionError("--elevation " + text::Quoted(text) + " must be a whole number of metres from 0 to 9000");
  return std::stoi(text);
}

}  // namespace sky::mainflow
