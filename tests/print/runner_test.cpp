// The ordered runner: any number of workers gives the same bytes as one, a failed write
// stops the run, a worker's exception reaches the caller, workers are no more than the
// processors, and threads that cannot be started mean fewer workers, same output.
#include "runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>

#include "tool.h"

namespace sky::print {
namespace {

using testing::RunTool;

// Enough processors that the number of workers asked for is the number run, whatever
// the machine running the tests has.
const Workers kManyProcessors{.start = {}, .processors = 64, .shortfall = {}};

// A starter that gives `threads` threads, then fails as std::thread does when the system
// has none left (or, with `memory`, as an allocation does).
StartThread FailingAfter(unsigned threads, bool memory = false) {
  auto given = std::make_shared<std::atomic<unsigned>>(0);
  return [given, threads, memory](std::function<void()> body) {
    if (given->fetch_add(1) >= threads) {
      if (memory) throw std::bad_alloc();
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    return std::thread(std::move(body));
  };
}

void Numbers(unsigned, std::uint64_t begin, std::uint64_t end, std::string& text) {
  for (std::uint64_t i = begin; i < end; ++i) text += std::to_string(i) + ";";
}

TEST(PrintRunner, ChunksComeOutInOrder) {
  for (unsigned jobs : {1u, 2u, 7u}) {
    for (std::uint64_t count : {0ull, 1ull, 5ull, 64ull, 1000ull}) {
      std::string out;
      const bool ok = RunInOrder(
          count, jobs, 3, Numbers, [&](std::string_view t) { return out.append(t), true; }, kManyProcessors);
      EXPECT_TRUE(ok);
      std::string expected;
      for (std::uint64_t i = 0; i < count; ++i) expected += std::to_string(i) + ";";
      EXPECT_EQ(out, expected) << jobs << " jobs, " << count;
    }
  }
}

TEST(PrintRunner, FailedWriteStops) {
  std::atomic<int> rendered = 0;
  int writes = 0;
  const bool ok = RunInOrder(
      10000, 4, 1,
      [&](unsigned, std::uint64_t, std::uint64_t, std::string& text) {
        ++rendered;
        text = "x";
      },
      [&](std::string_view) { return ++writes < 3; }, kManyProcessors);
  EXPECT_FALSE(ok);
  EXPECT_EQ(writes, 3);
  EXPECT_LT(rendered.load(), 100);  // only the chunks in flight, not the whole series
}

TEST(PrintRunner, WorkerExceptionReachesTheCaller) {
  for (unsigned jobs : {1u, 3u}) {
    EXPECT_THROW(RunInOrder(
                     100, jobs, 2,
                     [](unsigned, std::uint64_t begin, std::uint64_t, std::string&) {
                       if (begin == 40) throw std::runtime_error("boom");
                     },
                     [](std::string_view) { return true; }, kManyProcessors),
                 std::runtime_error);
  }
}

// The real series: three days hourly, every format, with several workers, equals the
// one-worker output byte for byte.
TEST(PrintRunner, SeriesOutputIndependentOfJobs) {
  const std::vector<std::string> base = {"--zone", "5",    "--time", "21.30", "--date",  "30/1/1996",
                                         "--lat",  "41.9", "--long", "87.6",  "--until", "2/2/1996,21.30"};
  for (const char* format : {"pages", "csv", "json"}) {
    auto args = base;
    args.insert(args.end(), {"--format", format});
    const auto one = RunTool(args, "/nonexistent/skdata", 1);
    ASSERT_EQ(one.status, 0) << one.err;
    for (unsigned jobs : {2u, 5u}) {
      const auto many = RunTool(args, "/nonexistent/skdata", jobs, kManyProcessors);
      EXPECT_EQ(many.status, 0);
      EXPECT_TRUE(many.out == one.out) << format << " with " << jobs << " jobs";
    }
    auto explicitJobs = args;
    explicitJobs.insert(explicitJobs.end(), {"--jobs", "3"});
    EXPECT_TRUE(RunTool(explicitJobs).out == one.out) << format;
  }
}

TEST(PrintRunner, WorkersAreNoMoreThanTheProcessors) {
  const struct { unsigned jobs, processors, expected; } cases[] = {{1024, 3, 3}, {2, 3, 2}, {0, 3, 1}, {5, 1, 1}};
  for (const auto& c : cases) {
    const Workers workers{.start = {}, .processors = c.processors, .shortfall = {}};
    EXPECT_EQ(UsableJobs(c.jobs, workers), c.expected) << c.jobs << " on " << c.processors;
    // The run itself uses that many: worker numbers seen, and threads started.
    std::mutex mutex;
    std::set<unsigned> seen;
    std::atomic<unsigned> threads = 0;
    Workers counted = workers;
    counted.start = [&](std::function<void()> body) {
      ++threads;
      return std::thread(std::move(body));
    };
    std::string out;
    EXPECT_TRUE(RunInOrder(
        2000, c.jobs, 1,
        [&](unsigned worker, std::uint64_t begin, std::uint64_t end, std::string& text) {
          std::lock_guard lock(mutex);
          seen.insert(worker);
          Numbers(worker, begin, end, text);
        },
        [&](std::string_view t) { return out.append(t), true; }, counted));
    EXPECT_LE(seen.size(), c.expected);
    EXPECT_LT(*seen.rbegin(), c.expected);
    EXPECT_EQ(threads.load(), c.expected == 1 ? 0u : c.expected);
  }
  // With no number given, the machine's own, at least one.
  EXPECT_EQ(UsableJobs(100000, Workers{}), std::max(1u, std::min(100000u, std::thread::hardware_concurrency())));
}

TEST(PrintRunner, ThreadsThatCannotStartMeanFewerWorkersSameOutput) {
  std::string expected;
  for (std::uint64_t i = 0; i < 500; ++i) expected += std::to_string(i) + ";";
  for (const bool memory : {false, true}) {
    for (const unsigned given : {0u, 1u, 3u}) {
      SCOPED_TRACE(std::to_string(given) + (memory ? " threads, then no memory" : " threads, then none"));
      std::vector<std::pair<unsigned, unsigned>> told;
      const Workers workers{
          .start = FailingAfter(given, memory), .processors = 64, .shortfall = [&](unsigned started, unsigned wanted) {
            told.emplace_back(started, wanted);
          }};
      std::set<unsigned> seen;
      std::mutex mutex;
      std::string out;
      EXPECT_TRUE(RunInOrder(
          500, 6, 2,
          [&](unsigned worker, std::uint64_t begin, std::uint64_t end, std::string& text) {
            std::lock_guard lock(mutex);
            seen.insert(worker);
            Numbers(worker, begin, end, text);
          },
          [&](std::string_view t) { return out.append(t), true; }, workers));
      EXPECT_EQ(out, expected);
      EXPECT_EQ(told, (std::vector<std::pair<unsigned, unsigned>>{{given, 6}}));
      EXPECT_LT(*seen.rbegin(), std::max(given, 1u));  // only the workers that exist
    }
  }
}

// The tool itself: a series whose threads cannot all be started prints the same bytes,
// with one line saying so, and exits 0.
TEST(PrintRunner, ToolRunsOnTheThreadsItCanGet) {
  const std::vector<std::string> args = {"--zone", "5",      "--time", "0",       "--date",    "1/1/1990", "--lat",
                                         "50",     "--long", "-10",    "--until", "10/1/1990", "--format", "csv"};
  const auto one = RunTool(args, "/nonexistent/skdata", 1);
  ASSERT_EQ(one.status, 0) << one.err;
  const struct {
    unsigned given;
    const char* note;
  } cases[] = {{0, "skymerion-print: could start no worker thread; running on one\n"},
               {3, "skymerion-print: could only start 3 of 8 workers\n"},
               {8, ""}};
  for (const auto& c : cases) {
    const auto run =
        RunTool(args, "/nonexistent/skdata", 8, {.start = FailingAfter(c.given), .processors = 8, .shortfall = {}});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out == one.out) << c.given << " threads";
    EXPECT_EQ(run.err, c.note);
  }
}

}  // namespace
}  // namespace sky::print
