// Which blocks run and which pages are shown for each choice, fractional choices
// included, as the calculation of a pass reports them block by block.
#include "mainflow/dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainflow/observation.h"

namespace sky::mainflow {
namespace {

// One block that ran: its stage (with the planet), and "+" when its page is shown.
std::vector<std::string> BlocksOf(double choice) {
  Dispatch d;
  EXPECT_TRUE(ApplyChoice(choice, d)) << choice;
  ephemeris::State s;
  ParseObservation({"2", "9.30", "19", "4", "1990", "40.4", "80"}, civil::Zone::Numbered(2), s);
  std::vector<std::string> blocks;
  RunCalculation(s, d, [&](Stage stage, bool shown) {
    std::string name;
    switch (stage) {
      case Stage::kSun: name = "sun"; break;
      case Stage::kMoon: name = "moon"; break;
      case Stage::kHeliocentric: name = "helio" + std::to_string(static_cast<int>(s.planets.planetIndex)); break;
      case Stage::kGeocentric: name = "geo" + std::to_string(static_cast<int>(s.planets.planetIndex)); break;
    }
    blocks.push_back(name + (shown ? "+" : ""));
  });
  return blocks;
}

std::vector<std::string> Planets(int from, int to, const char* shown) {
  std::vector<std::string> blocks;
  for (int p = from; p <= to; ++p) {
    blocks.push_back("helio" + std::to_string(p) + shown);
    blocks.push_back("geo" + std::to_string(p) + shown);
  }
  return blocks;
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Dispatch, EachChoiceRunsItsBlocksAndShowsItsPages) {
  EXPECT_EQ(BlocksOf(1), Join({"sun+", "moon+"}, Planets(1, 8, "+")));
  EXPECT_EQ(BlocksOf(2), (std::vector<std::string>{"sun+"}));
  // The Sun block runs for the Moon; the planet loop runs but selects none.
  EXPECT_EQ(BlocksOf(3), (std::vector<std::string>{"sun", "moon+"}));
  EXPECT_EQ(BlocksOf(4), Join({"sun"}, Planets(1, 8, "+")));
  for (int choice = 5; choice <= 12; ++choice)
    EXPECT_EQ(BlocksOf(choice), Join({"sun"}, Planets(choice - 4, choice - 4, "+"))) << choice;
  // Everything computed, nothing shown.
  EXPECT_EQ(BlocksOf(13), Join({"sun", "moon"}, Planets(1, 8, "")));
  // Fractional choices follow the predicates as they stand.
  EXPECT_EQ(BlocksOf(4.5), (std::vector<std::string>{"sun"}));
  EXPECT_EQ(BlocksOf(1.5), (std::vector<std::string>{"sun+"}));
  EXPECT_EQ(BlocksOf(12.5), (std::vector<std::string>{"sun"}));
}

TEST(Dispatch, ChoicesOutsideTheRangeAreRefused) {
  Dispatch d;
  for (double choice : {0.0, -1.0, 0.99, 14.01, 15.0, 1e40}) EXPECT_FALSE(ApplyChoice(choice, d)) << choice;
  // The option is a single: a choice that rounds to 14 as a single is 14.
  EXPECT_TRUE(ApplyChoice(14.0000001, d));
  EXPECT_EQ(d.outputOption, 14.0f);

  EXPECT_TRUE(ApplyChoice(13, d));
  EXPECT_EQ(d.outputOption, 1.0f);
  EXPECT_EQ(d.pagesSuppressed, 1.0f);
  // The next choice clears the suppression again.
  EXPECT_TRUE(ApplyChoice(1, d));
  EXPECT_EQ(d.pagesSuppressed, 0.0f);
}

}  // namespace
}  // namespace sky::mainflow
