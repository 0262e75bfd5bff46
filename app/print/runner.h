// Runs a long series on several threads and writes it in series order. The series is
// cut into chunks of observations; workers format whole chunks into their own text
// buffers, and the calling thread writes the buffers strictly in chunk order, so the
// output is the same bytes whatever the number of workers. Only a bounded number of
// chunks is in flight, so memory stays small however long the series is.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace sky::print {

// Appends observations [begin, end) to out, on worker `worker` (0 .. jobs-1); a worker
// is only ever used by one thread.
using RenderChunk = std::function<void(unsigned worker, std::uint64_t begin, std::uint64_t end, std::string& out)>;
// Writes a finished piece of output; false when the output cannot be written.
using WriteText = std::function<bool(std::string_view text)>;
// Starts a thread running `body`; throws (std::system_error, std::bad_alloc) when the
// system has no thread to give, as std::thread does.
using StartThread = std::function<std::thread(std::function<void()> body)>;

// How workers are had. The defaults are the system's; tests put a starter that fails
// and a number of processors of their own here.
struct Workers {
  StartThread start;        // empty: std::thread
  unsigned processors = 0;  // the most workers that run at once; 0: std::thread::hardware_concurrency()
  // Called once, before the first chunk is written, when fewer workers could be started
  // than were asked for (0 started: the calling thread renders everything).
  std::function<void(unsigned started, unsigned wanted)> shortfall;
};

// The number of workers that `jobs` asks for gives: at least one, at most the number of
// processors. More threads than processors would only wait for each other, and every
// worker keeps chunks in flight, so this also bounds the memory of a run.
unsigned UsableJobs(unsigned jobs, const Workers& workers);

// Renders `count` observations in chunks of `chunkSize` with UsableJobs(jobs) workers
// (1: all on the calling thread) and writes them in order. Workers that cannot be
// started are done without, down to the calling thread alone; the output is the same.
// Returns false as soon as a write fails; an exception thrown by a worker is passed on
// to the caller.
bool RunInOrder(std::uint64_t count, unsigned jobs, std::uint64_t chunkSize, const RenderChunk& render,
                const WriteText& write, const Workers& workers = {});

}  // namespace sky::print
