/*
 * Runs command lines through ParseArguments and compares either the fields that were set or the
 * exact message of the refusal. Parse turns a UsageError into text, so an empty error means the
 * line was accepted. The last two tests walk the table Options() returns, so an option added there
 * must also appear in HelpText() and in the man page, which is read from the source tree at run
 * time.
 */
#include "arguments.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "text/error.h"
#include "text/text.h"

namespace sky::app {
namespace {

// What a command line reads as, or the one-line message it is refused with.
struct ParseResult {
  Arguments arguments;
  std::string error;
};

// Only UsageError becomes a message; another exception escapes and fails the test. After a refusal
// the arguments are the defaults.
ParseResult Parse(std::span<const std::string_view> args) {
  try {
    return {ParseArguments(args), ""};
  } catch (const UsageError& e) {
    return {{}, e.what()};
  }
}

ParseResult Parse(std::initializer_list<std::string_view> args) {
  const std::vector<std::string_view> list(args);
  return Parse(std::span<const std::string_view>(list));
}

TEST(SkymerionArguments, ReadsEveryOptionIntoItsField) {
  EXPECT_FALSE(Parse({}).arguments.extended);
  EXPECT_TRUE(Parse({}).error.empty());

  const ParseResult all = Parse({"--home", "--extended", "--help", "--version"});
  // Stops here on a refusal, since the checks below would then only read default fields.
  ASSERT_EQ(all.error, "");
  EXPECT_TRUE(all.arguments.home);
  EXPECT_TRUE(all.arguments.extended);
  EXPECT_TRUE(all.arguments.help);
  EXPECT_TRUE(all.arguments.version);
  EXPECT_FALSE(all.arguments.now);
  EXPECT_FALSE(all.arguments.tz);

  // A value as the next word or after "="; each zone option and --now implies --extended.
  const ParseResult tz = Parse({"--tz", "Europe/Berlin", "--now"});
  ASSERT_EQ(tz.error, "");
  EXPECT_EQ(tz.arguments.tz, "Europe/Berlin");
  EXPECT_TRUE(tz.arguments.now);
  EXPECT_TRUE(tz.arguments.extended);
  EXPECT_FALSE(tz.arguments.home);

  const ParseResult offset = Parse({"--utc-offset=-3.30"});
  ASSERT_EQ(offset.error, "");
  EXPECT_EQ(offset.arguments.utcOffset, "-3.30");
  EXPECT_FALSE(offset.arguments.tz);
  EXPECT_TRUE(offset.arguments.extended);

  // A value that looks like an option is still the value.
  EXPECT_EQ(Parse({"--utc-offset", "-1"}).arguments.utcOffset, "-1");
  // On its own, because in the --tz line above either option could have set extended.
  EXPECT_TRUE(Parse({"--now"}).arguments.extended);
  EXPECT_TRUE(Parse({"-h"}).arguments.help);
  EXPECT_EQ(Parse({"--elevation", "3640"}).arguments.elevation, "3640");
  EXPECT_FALSE(Parse({}).arguments.elevation);
}

TEST(SkymerionArguments, BadArgumentsAreOneLineNamingTheFault) {
  struct Case {
    std::vector<std::string_view> args;
    std::string error;
  };
  // A shortened name such as --extend is not completed, and a lone -- is refused like a stray
  // word. A missing value and an empty one get different messages: compare --tz with --tz=.
  const std::vector<Case> cases = {
      {{"extra"}, "unexpected argument \"extra\" (see --help)"},
      {{"-x"}, "unexpected argument \"-x\" (see --help)"},
      {{"--"}, "unexpected argument \"--\" (see --help)"},
      {{"--extend"}, "unknown option \"--extend\" (see --help)"},
      {{"--home=yes"}, "--home takes no value"},
      {{"--tz"}, "--tz needs a value (NAME)"},
      {{"--extended", "--utc-offset"}, "--utc-offset needs a value (+H[.MM])"},
      {{"--tz="}, "--tz needs a zone name"},
      {{"--tz", "UTC", "--utc-offset", "+1"}, "give only one of --tz and --utc-offset"},
      {{"--elevation"}, "--elevation needs a value (METRES)"},
      // Control characters, quotes and bytes that are not UTF-8 are shown escaped.
      {{"a\x1b[2Jb\"\xc3\xa9\xff"}, "unexpected argument \"a\\x1b[2Jb\\\"\xc3\xa9\\xff\" (see --help)"},
  };
  for (const Case& c : cases) {
    const ParseResult r = Parse(c.args);
    // Each case needs at least one word, as the failure note prints the first.
    EXPECT_EQ(r.error, c.error) << c.args[0];
  }
}

TEST(SkymerionArguments, EchoedArgumentsAreCutToSixtyBytes) {
  const std::string longArg(500, 'y');
  const std::string error = Parse({longArg}).error;
  EXPECT_EQ(error, "unexpected argument \"" + std::string(60, 'y') + "\"... (cut; 500 characters in all) (see --help)");
  // Exactly 60 bytes pass whole; at 61 the last is dropped, and the note with the full length
  // follows the closing quote.
  EXPECT_EQ(text::Quoted(std::string(60, 'z')), "\"" + std::string(60, 'z') + "\"");
  EXPECT_EQ(text::Quoted(std::string(61, 'z')), "\"" + std::string(60, 'z') + "\"... (cut; 61 characters in all)");
  for (const char c : text::Quoted(std::string("\n\t\r\x7f", 4))) EXPECT_GE(c, 0x20) << text::Quoted("\n");
}

// --help lists every option of the table with its value, within 80 columns, and every
// option it lists is accepted.
TEST(SkymerionArguments, HelpListsTheTable) {
  const std::string help = HelpText();
  for (const OptionSpec& option : Options()) {
    std::string head = "  --" + std::string(option.name);
    if (!option.value.empty()) head += " " + std::string(option.value);
    // The newline ties the match to the start of a line, and the space after it keeps a name or
    // value from matching as the beginning of a longer one.
    EXPECT_NE(help.find("\n" + head + " "), std::string::npos) << head;
    // Kept in a named string because args below holds only views into it.
    const std::string dashed = "--" + std::string(option.name);
    // The placeholder x must pass for every option that takes a value, so ParseArguments may not
    // judge what a value means.
    const std::vector<std::string_view> args =
        option.value.empty() ? std::vector<std::string_view>{dashed} : std::vector<std::string_view>{dashed, "x"};
    EXPECT_EQ(Parse(args).error, "") << dashed;
  }
  std::size_t start = 0;
  for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
  EXPECT_EQ(VersionText(), "skymerion " SKY_VERSION "\n");
}

// The man page has an entry for every option of the table, and the synopsis names it.
TEST(SkymerionArguments, ManPageListsTheTable) {
  std::ifstream in(std::string(SKY_SOURCE_DIR) + "/docs/skymerion.1");
  ASSERT_TRUE(in) << "docs/skymerion.1";
  std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Roff hyphens become plain ones so that option names can be searched for. This comes before the
  // headings are located because each replacement shortens the page.
  for (std::size_t p; (p = page.find("\\-")) != std::string::npos;) page.replace(p, 2, "-");
  const auto options = page.find("\n.SH OPTIONS\n");
  const auto keys = page.find("\n.SH KEYS\n");
  ASSERT_NE(options, std::string::npos);
  ASSERT_NE(keys, std::string::npos);
  const std::string synopsis = page.substr(0, options);
  // Both headings were checked first: substr throws when it starts at npos. OPTIONS has to come
  // before KEYS for the difference to be a length.
  const std::string entries = page.substr(options, keys - options);
  for (const OptionSpec& option : Options()) {
    const std::string dashed = "--" + std::string(option.name);
    // With a value, the name is followed by a space and an opening quote; without one, the line
    // ends there.
    const std::string entry = option.value.empty() ? "\n.B " + dashed + "\n" : "\n.BI " + dashed + " \"";
    EXPECT_NE(entries.find(".TP" + entry), std::string::npos) << dashed;
    EXPECT_NE(synopsis.find("\\fB" + dashed + "\\fR"), std::string::npos) << dashed;
  }
  // And the page's version is the project's.
  EXPECT_NE(page.find("\"Skymerion I " SKY_VERSION "\""), std::string::npos);
}

}  // namespace
}  // namespace sky::app
