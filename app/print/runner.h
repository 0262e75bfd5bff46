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

namespace sky::print {

// Appends observations [begin, end) to out, on worker `worker` (0 .. jobs-1); a worker
// is only ever used by one thread.
using RenderChunk = std::function<void(unsigned worker, std::uint64_t begin, std::uint64_t end, std::string& out)>;
// Writes a finished piece of output; false when the output cannot be written.
using WriteText = std::function<bool(std::string_view text)>;

// Renders `count` observations in chunks of `chunkSize` with `jobs` workers (1: all on
// the calling thread) and writes them in order. Returns false as soon as a write fails;
// an exception thrown by a worker is passed on to the caller.
bool RunInOrder(std::uint64_t count, unsigned jobs, std::uint64_t chunkSize, const RenderChunk& render,
                const WriteText& write);

}  // namespace sky::print
