// A year of hourly observations (8 760, option 1, all bodies), as the tool runs it:
// the series stepping and the calculation alone, then each format on top, on one
// thread, and the whole tool through the ordered runner at several worker counts.
// Items per second are observations per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/display.h"
#include "formats.h"
#include "print_main.h"
#include "reports/pages.h"
#include "series.h"

namespace sky::print {
namespace {

Series YearSeries() {
  const mainflow::ObservationTexts start{"2", "0", "1", "1", "1990", "40.4", "80"};
  Series s;
  s.start = start;
  s.zone = civil::Zone::Numbered(2);
  s.startUtcSeconds = s.zone.InstantOf(*mainflow::LocalMinutesOf(start));
  s.stepMinutes = 60;
  s.count = 8760;
  return s;
}

// Texts and calculation only: what every format pays before it writes a byte.
void BM_Calculation(benchmark::State& st) {
  const Series series = YearSeries();
  mainflow::Dispatch dispatch;
  mainflow::ApplyChoice(1, dispatch);
  ephemeris::State s;
  const mainflow::StageHook hook = [](mainflow::Stage, bool) {};
  for (auto _ : st) {
    for (std::uint64_t i = 0; i < series.count; ++i) {
      s = ephemeris::State{};
      const SeriesStep step = series.At(i);
      mainflow::ParseObservation(step.texts, series.zone, step.utcSeconds, s);
      mainflow::RunCalculation(s, dispatch, hook);
    }
    benchmark::DoNotOptimize(s.planets.magnitude);
  }
  st.SetItemsProcessed(st.iterations() * static_cast<std::int64_t>(series.count));
}
BENCHMARK(BM_Calculation)->Unit(benchmark::kMillisecond);

// One writer on one thread, the buffer cleared every chunk as the runner does.
void BM_Format(benchmark::State& st) {
  const Series series = YearSeries();
  OutputSettings settings;
  settings.format = static_cast<Format>(st.range(0));
  mainflow::ApplyChoice(1, settings.dispatch);
  settings.series = true;
  ObservationWriter writer(settings, series.zone);
  std::string out;
  std::size_t bytes = 0;
  for (auto _ : st) {
    for (std::uint64_t i = 0; i < series.count; ++i) {
      if (i % ChunkObservations(settings.format) == 0) {
        bytes += out.size();
        out.clear();
      }
      writer.Write(series, i, out);
    }
    benchmark::DoNotOptimize(out.data());
  }
  st.SetItemsProcessed(st.iterations() * static_cast<std::int64_t>(series.count));
  st.SetBytesProcessed(static_cast<std::int64_t>(bytes + out.size()));
}
BENCHMARK(BM_Format)
    ->ArgName("format")
    ->Arg(static_cast<int>(Format::kCsv))
    ->Arg(static_cast<int>(Format::kJson))
    ->Arg(static_cast<int>(Format::kPages))
    ->Unit(benchmark::kMillisecond);

// Where the pages' time goes: the 18 pages of option 1 drawn by the report pages onto a
// cleared display, from the state of a finished pass (no calculation), and the clearing
// and dumping of the display alone.
void BM_PageDrawing(benchmark::State& st) {
  const Series series = YearSeries();
  mainflow::Dispatch dispatch;
  mainflow::ApplyChoice(1, dispatch);
  std::vector<ephemeris::State> planets(9);
  ephemeris::State s;
  const SeriesStep step = series.At(4000);
  mainflow::ParseObservation(step.texts, series.zone, step.utcSeconds, s);
  mainflow::RunCalculation(s, dispatch, [&](mainflow::Stage stage, bool) {
    if (stage == mainflow::Stage::kGeocentric) planets[static_cast<std::size_t>(ephemeris::PlanetSlot(s.planets))] = s;
  });
  console::Display display;
  const bool draw = st.range(0) != 0;
  std::string out;
  for (auto _ : st) {
    out.clear();
    for (int page = 0; page < 18; ++page) {
      display.Clear();
      if (draw) {
        const ephemeris::State& p = planets[static_cast<std::size_t>(page < 2 ? 1 : page / 2)];
        if (page == 0) reports::PrintSunPage(p, display);
        else if (page == 1) reports::PrintMoonPage(p, display);
        else if (page % 2 == 0) reports::PrintHeliocentricPage(p, display);
        else reports::PrintGeocentricPage(p, display);
      }
      AppendPageText(display, out);
    }
    benchmark::DoNotOptimize(out.data());
  }
  st.SetItemsProcessed(st.iterations());  // observations' worth of pages
}
BENCHMARK(BM_PageDrawing)->ArgName("draw")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The whole tool from its command line, output dropped, at 1, 2, 4, 8 and 16 workers.
void BM_Tool(benchmark::State& st) {
  static const char* kFormats[] = {"pages", "csv", "json"};
  const std::string jobs = std::to_string(st.range(1));
  const std::vector<std::string_view> args = {
      "--zone", "2",      "--time", "0",       "--date",     "1/1/1990", "--lat",
      "40.4",   "--long", "80",     "--until", "31/12/1990", "--format", kFormats[st.range(0)],
      "--jobs", jobs};
  CommandLineDefaults defaults;
  defaults.dataFile = "/nonexistent/skdata";
  std::size_t bytes = 0;
  PrintStreams streams{[&](std::string_view t) { return bytes += t.size(), true; }, [](std::string_view) {}, {}};
  for (auto _ : st) {
    if (PrintMain(args, defaults, streams) != kExitOk) st.SkipWithError("tool failed");
  }
  st.SetItemsProcessed(st.iterations() * 8760);
  st.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_Tool)
    ->ArgNames({"format", "jobs"})
    ->ArgsProduct({{0, 1, 2}, {1, 2, 4, 8, 16}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A year of hourly, then daily, observations in a named zone against the same year in
// the numbered GMT zone and at a fixed offset, on one worker, CSV. The fixed offset
// writes the named zone's columns (utcOffset, riseLocal, setLocal) and searches its
// risings and settings as the named zone does, without its database; the numbered zone
// keeps the pass's single estimate. So the offset against the numbered zone is what the
// search costs (once per local date: a day of hourly observations shares one), and the
// named zone against the offset what the database costs per observation.
void BM_ZoneSeries(benchmark::State& st) {
  static const std::vector<std::string_view> kZones[] = {
      {"--zone", "1", "--extended"}, {"--utc-offset", "+1"}, {"--tz", "Europe/Berlin"}};
  const std::string every = std::to_string(st.range(1));
  std::vector<std::string_view> args = {"--time",   "0",     "--date",  "1/1/2026",   "--lat",   "52.5",
                                        "--long",   "-13.4", "--until", "31/12/2026", "--every", every,
                                        "--format", "csv",   "--jobs",  "1"};
  for (const std::string_view a : kZones[st.range(0)]) args.push_back(a);
  CommandLineDefaults defaults;
  defaults.dataFile = "/nonexistent/skdata";
  std::size_t bytes = 0;
  PrintStreams streams{[&](std::string_view t) { return bytes += t.size(), true; }, [](std::string_view) {}, {}};
  for (auto _ : st) {
    if (PrintMain(args, defaults, streams) != kExitOk) st.SkipWithError("tool failed");
  }
  // 8760 hours or 365 days, through 23.59 of the last day.
  st.SetItemsProcessed(st.iterations() * (st.range(1) == 60 ? 8760 : 365));
  st.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ZoneSeries)
    ->ArgNames({"zone", "every"})
    ->ArgsProduct({{0, 1, 2}, {60, 1440}})
    ->Unit(benchmark::kMillisecond);

// The same pair below the command line: one writer over a year of hourly observations in
// Berlin's zone against the numbered GMT zone, CSV and pages, so that the zone's cost per
// observation (the offset at each instant, the events read back at their own) is not
// hidden by the command line and the runner.
void BM_ZoneWriter(benchmark::State& st) {
  const bool named = st.range(0) != 0;
  const auto format = static_cast<Format>(st.range(1));
  Series series;
  series.start = {named ? "Europe/Berlin" : "1", "0", "1", "1", "2026", "52.5", "-13.4"};
  series.zone = named ? civil::Zone::Named("Europe/Berlin") : civil::Zone::Numbered(1);
  series.startUtcSeconds = series.zone.InstantOf(*mainflow::LocalMinutesOf(series.start));
  series.count = 8760;
  OutputSettings settings;
  settings.format = format;
  settings.fields = mainflow::kExtendedFields;
  mainflow::ApplyChoice(1, settings.dispatch);
  settings.series = true;
  ObservationWriter writer(settings, series.zone);
  std::string out;
  for (auto _ : st) {
    for (std::uint64_t i = 0; i < series.count; ++i) {
      if (i % ChunkObservations(format) == 0) out.clear();
      writer.Write(series, i, out);
    }
    benchmark::DoNotOptimize(out.data());
  }
  st.SetItemsProcessed(st.iterations() * static_cast<std::int64_t>(series.count));
}
BENCHMARK(BM_ZoneWriter)
    ->ArgNames({"tz", "format"})
    ->ArgsProduct({{0, 1}, {static_cast<int>(Format::kCsv), static_cast<int>(Format::kPages)}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sky::print

BENCHMARK_MAIN();
