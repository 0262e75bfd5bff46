// The zone database's place tables: their coordinates read as the tables write them,
// places found by the names people type, the close names of a slip, a zone that the
// main table folds into another, and an alias that is a link in the database's folder.
#include "civil/places.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "civil/zone.h"

namespace sky::civil {
namespace {

TEST(Places, CoordinatesAreReadAsTheTablesWriteThem) {
  struct Case {
    const char* text;
    int degreeDigits;
    std::optional<double> degrees;
  };
  const Case cases[] = {
      {"+353916", 2, 35 + 39 / 60.0 + 16 / 3600.0},  // Tokyo, with seconds
      {"+1394441", 3, 139 + 44 / 60.0 + 41 / 3600.0},
      {"-3133", 2, -(31 + 33 / 60.0)},  // Lord Howe, minutes only
      {"-0740023", 3, -(74 + 23 / 3600.0)},
      {"+0000", 2, 0.0},
      {"+35391", 2, std::nullopt},  // neither minutes nor seconds
      {"353916", 2, std::nullopt},  // no sign
      {"+3560", 2, std::nullopt},   // 60 minutes
      {"+9100", 2, std::nullopt},   // past the pole
      {"+13944", 2, std::nullopt},  // a longitude read as a latitude
      {"+139a441", 3, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = Iso6709Degrees(c.text, c.degreeDigits);
    ASSERT_EQ(got.has_value(), c.degrees.has_value()) << c.text;
    if (got) {
      EXPECT_NEAR(*got, *c.degrees, 1e-12) << c.text;
    }
  }
}

// Rows as the database writes them: codes, coordinates, zone, comments, tab-separated.
const char kZone1970[] =
    "# tzdb timezone descriptions, for users who do not care about old timestamps\n"
    "#\n"
    "JP,AU\t+353916+1394441\tAsia/Tokyo\tEyre Bird Observatory\n"
    "US\t+404251-0740023\tAmerica/New_York\tEastern (most areas)\n"
    "BR\t-2332-04637\tAmerica/Sao_Paulo\tBrazil (southeast)\n"
    "DE,DK,NO,SE,SJ\t+5230+01322\tEurope/Berlin\tmost of Germany\n"
    "CH,DE,LI\t+4723+00832\tEurope/Zurich\tBusingen\n"
    "AR\t-5448-06818\tAmerica/Argentina/Ushuaia\tTierra del Fuego (TF)\r\n"
    "XX\tnot-a-place\tEurope/Nowhere\n";
const char kZoneTab[] =
    "NO\t+5955+01045\tEurope/Oslo\n"
    "DE\t+0000+00000\tEurope/Berlin\tanother row for a zone the main table has\n";

TEST(Places, PlacesAreFoundByTheNamesPeopleType) {
  const PlaceTable table = PlaceTable::FromText(kZone1970, kZoneTab);
  struct Case {
    const char* typed;
    const char* zone;  // nullptr: no such place
  };
  const Case cases[] = {
      {"Berlin", "Europe/Berlin"},
      {"new york", "America/New_York"},
      {"NEW_YORK", "America/New_York"},
      {"Sao_Paulo", "America/Sao_Paulo"},
      {"sao paulo", "America/Sao_Paulo"},
      {"  Tokyo ", "Asia/Tokyo"},
      {"asia/tokyo", "Asia/Tokyo"},
      {"ushuaia", "America/Argentina/Ushuaia"},
      {"Oslo", "Europe/Oslo"},  // from zone.tab: the main table folds it into Berlin
      {"York", nullptr},
      {"Nowhere", nullptr},  // its row cannot be read
      {"Argentina", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const Place* p = table.Named(c.typed);
    if (c.zone == nullptr) {
      EXPECT_EQ(p, nullptr) << c.typed << " found " << p->zone;
      continue;
    }
    ASSERT_NE(p, nullptr) << c.typed;
    EXPECT_EQ(p->zone, c.zone) << c.typed;
  }
  // The main table's row wins over zone.tab's for the same zone.
  ASSERT_NE(table.OfZone("Europe/Berlin"), nullptr);
  EXPECT_NEAR(table.OfZone("Europe/Berlin")->latitude, 52.5, 1e-12);
  EXPECT_NEAR(table.OfZone("Europe/Berlin")->longitude, 13 + 22 / 60.0, 1e-12);
  EXPECT_EQ(table.OfZone("America/Argentina/Ushuaia")->name, "Ushuaia");
  EXPECT_EQ(table.OfZone("America/New_York")->name, "New York");
  EXPECT_EQ(table.places().size(), 7u);
}

TEST(Places, ASlipGetsUpToThreeCloseNames) {
  const PlaceTable table = PlaceTable::FromText(kZone1970, kZoneTab);
  using Names = std::vector<std::string>;
  EXPECT_EQ(table.CloseNames("Berln"), Names{"Berlin"});
  EXPECT_EQ(table.CloseNames("new yrok"), Names{"New York"});
  EXPECT_EQ(table.CloseNames("sao_paolo"), Names{"Sao Paulo"});
  EXPECT_EQ(table.CloseNames("Qqqqqqqqqq"), Names{});
  // Nearest first, and never more than asked for.
  const PlaceTable many = PlaceTable::FromText(
      "A\t+0000+00000\tX/Lima\nB\t+0000+00000\tX/Lime\nC\t+0000+00000\tX/Limo\nD\t+0000+00000\tX/Lim\n"
      "E\t+0000+00000\tX/Lira\n");
  EXPECT_EQ(many.CloseNames("Limx"), (Names{"Lima", "Lime", "Limo"}));
  EXPECT_EQ(many.CloseNames("Lira", 2), (Names{"Lira", "Lima"}));
}

// A folder of its own as the zone database: the table, one zone file, and an alias of it
// as a symbolic link, as Debian's tzdata and the page's copy keep aliases.
class PlaceDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/sky-places-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    folder_ = name;
    std::filesystem::create_directories(folder_ + "/Asia");
    std::ofstream(folder_ + "/zone1970.tab") << "IN\t+2232+08822\tAsia/Kolkata\n";
    std::ofstream(folder_ + "/Asia/Kolkata") << "TZif";
    std::filesystem::create_symlink("Kolkata", folder_ + "/Asia/Calcutta");
    const char* saved = std::getenv("TZDIR");
    if (saved != nullptr) saved_ = saved;
    ::setenv("TZDIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    if (saved_) ::setenv("TZDIR", saved_->c_str(), 1);
    else ::unsetenv("TZDIR");
    std::filesystem::remove_all(folder_);
  }
  std::string folder_;
  std::optional<std::string> saved_;
};

TEST_F(PlaceDatabase, AnAliasTakesThePlaceOfTheZoneItLinksTo) {
  const PlaceTable table = PlaceTable::Load();
  const Place* kolkata = PlaceOfZone(table, "Asia/Kolkata");
  ASSERT_NE(kolkata, nullptr);
  EXPECT_EQ(PlaceOfZone(table, "Asia/Calcutta"), kolkata);
  EXPECT_EQ(table.OfZone("Asia/Calcutta"), nullptr);
  for (const char* other : {"Asia/Bombay", "../Asia/Kolkata", "/etc/passwd", ""})
    EXPECT_EQ(PlaceOfZone(table, other), nullptr) << other;
}

TEST_F(PlaceDatabase, AMissingTableIsNamed) {
  std::filesystem::remove(folder_ + "/zone1970.tab");
  try {
    PlaceTable::Load();
    FAIL() << "no table, and no error";
  } catch (const ZoneError& e) {
    EXPECT_NE(std::string(e.what()).find(folder_ + "/zone1970.tab"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace sky::civil
