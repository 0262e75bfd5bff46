// The ordered runner: any number of workers gives the same bytes as one, a failed write
// stops the run, and a worker's exception reaches the caller.
#include "runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "tool.h"

namespace sky::print {
namespace {

using testing::RunTool;

TEST(PrintRunner, ChunksComeOutInOrder) {
  for (unsigned jobs : {1u, 2u, 7u}) {
    for (std::uint64_t count : {0ull, 1ull, 5ull, 64ull, 1000ull}) {
      std::string out;
      const bool ok = RunInOrder(
          count, jobs, 3,
          [](unsigned, std::uint64_t begin, std::uint64_t end, std::string& text) {
            for (std::uint64_t i = begin; i < end; ++i) text += std::to_string(i) + ";";
          },
          [&](std::string_view t) { return out.append(t), true; });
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
      [&](std::string_view) { return ++writes < 3; });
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
                     [](std::string_view) { return true; }),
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
      const auto many = RunTool(args, "/nonexistent/skdata", jobs);
      EXPECT_EQ(many.status, 0);
      EXPECT_TRUE(many.out == one.out) << format << " with " << jobs << " jobs";
    }
    auto explicitJobs = args;
    explicitJobs.insert(explicitJobs.end(), {"--jobs", "3"});
    EXPECT_TRUE(RunTool(explicitJobs).out == one.out) << format;
  }
}

}  // namespace
}  // namespace sky::print
