// The ordered parallel runner.
#include "runner.h"

#include <sys/mman.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace sky::print {

namespace {

// All chunks on the calling thread, one buffer reused.
bool RunOnCallingThread(std::uint64_t count, std::uint64_t chunks, std::uint64_t chunkSize, const RenderChunk& render,
                        const WriteText& write) {
  std::string buffer;
  for (std::uint64_t c = 0; c < chunks; ++c) {
    buffer.clear();
    render(0, c * chunkSize, std::min(count, (c + 1) * chunkSize), buffer);
    if (!write(buffer)) return false;
  }
  return true;
}

// Where the address space is limited (ulimit -v), the threads' stacks alone can take it
// all and leave the rendering without memory halfway through the series. So a worker is
// only started while there is room for its stack and a share of the rendering's memory
// besides: asked of the system as one mapping, given back at once and never touched, so
// it costs no memory where nothing is limited.
bool RoomForAnotherWorker() {
  constexpr std::size_t kRoom = 24u << 20;  // an 8 MB stack and 16 MB of chunks and arenas
  void* room = ::mmap(nullptr, kRoom, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (room == MAP_FAILED) return false;
  ::munmap(room, kRoom);
  return true;
}

}  // namespace

unsigned UsableJobs(unsigned jobs, const Workers& workers) {
  const unsigned processors = workers.processors != 0 ? workers.processors : std::thread::hardware_concurrency();
  return std::clamp(jobs, 1u, std::max(processors, 1u));
}

bool RunInOrder(std::uint64_t count, unsigned jobs, std::uint64_t chunkSize, const RenderChunk& render,
                const WriteText& write, const Workers& workers) {
  if (chunkSize == 0) chunkSize = 1;
  const std::uint64_t chunks = (count + chunkSize - 1) / chunkSize;
  jobs = static_cast<unsigned>(std::min<std::uint64_t>(UsableJobs(jobs, workers), std::max<std::uint64_t>(chunks, 1)));
  if (jobs == 1) return RunOnCallingThread(count, chunks, chunkSize, render, write);

  // Chunk k lives in slot k % window until it has been written; a worker takes chunk k
  // only when k < written + window, so it never overwrites an unwritten slot.
  const std::uint64_t window = 2ull * jobs + 2;
  // Each slot on cache lines of its own: a worker appends to its slot's string thousands
  // of times a chunk, and the neighbouring slots are being filled by the other workers.
  struct alignas(64) Slot {
    std::string text;
  };
  std::vector<Slot> slots(window);
  std::vector<char> ready(window, 0);
  std::mutex mutex;
  std::condition_variable workerWake, writerWake;
  std::uint64_t next = 0, written = 0;
  bool stop = false;
  std::exception_ptr failure;

  const auto work = [&](unsigned worker) {
    for (;;) {
      std::uint64_t k;
      {
        std::unique_lock lock(mutex);
        workerWake.wait(lock, [&] { return stop || next >= chunks || next < written + window; });
        if (stop || next >= chunks) return;
        k = next++;
      }
      std::string& out = slots[k % window].text;
      out.clear();
      try {
        render(worker, k * chunkSize, std::min(count, (k + 1) * chunkSize), out);
      } catch (...) {
        std::lock_guard lock(mutex);
        if (!failure) failure = std::current_exception();
        stop = true;
        writerWake.notify_all();
        workerWake.notify_all();
        return;
      }
      std::lock_guard lock(mutex);
      ready[k % window] = 1;
      writerWake.notify_all();
    }
  };

  // A thread the system cannot give (a process or memory limit) is one worker fewer;
  // the workers started go on, and with none the calling thread does it all.
  std::vector<std::thread> threads;
  try {
    threads.reserve(jobs);
    for (unsigned w = 0; w < jobs && RoomForAnotherWorker(); ++w) {
      const auto body = [&work, w] { work(w); };
      threads.push_back(workers.start ? workers.start(body) : std::thread(body));
    }
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {}
  const auto started = static_cast<unsigned>(threads.size());
  if (started < jobs && workers.shortfall) workers.shortfall(started, jobs);
  if (started == 0) return RunOnCallingThread(count, chunks, chunkSize, render, write);

  bool ok = true;
  for (std::uint64_t c = 0; c < chunks; ++c) {
    const std::size_t slot = static_cast<std::size_t>(c % window);
    {
      std::unique_lock lock(mutex);
      writerWake.wait(lock, [&] { return stop || ready[slot]; });
      if (stop) break;
    }
    // Nobody touches this slot until `written` moves past it.
    ok = write(slots[slot].text);
    std::lock_guard lock(mutex);
    ready[slot] = 0;
    ++written;
    if (!ok) stop = true;
    workerWake.notify_all();
    if (!ok) break;
  }
  {
    std::lock_guard lock(mutex);
    stop = true;
    workerWake.notify_all();
  }
  for (std::thread& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);
  return ok;
}

}  // namespace sky::print
