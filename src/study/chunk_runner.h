#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace trasvelo::study {

// The processors this process may run on (its affinity, as taskset, a container's cpuset or
// a systemd unit's CPUAffinity set it), at least 1. std::thread::hardware_concurrency counts
// every processor of the machine, and threads beyond the allowed ones only wait their turn:
// spinning ones take the time of those that work.
int usableCores();

// Runs work(0) … work(count - 1) on a few threads of its own and the caller's, and returns
// when all are done. Whichever thread runs a piece, the caller combines the pieces' results
// in their order, so a result never depends on the number of threads. The threads wait
// between runs, spinning a moment first: a fit runs thousands of short steps in a row.
class ChunkRunner {
  public:
    explicit ChunkRunner(int threads);
    ~ChunkRunner();
    ChunkRunner(const ChunkRunner&) = delete;
    ChunkRunner& operator=(const ChunkRunner&) = delete;

    int threads() const { return int(workers_.size()) + 1; }
    void run(std::size_t count, const std::function<void(std::size_t)>& work);

  private:
    void workerLoop();
    void takePieces();

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<std::uint64_t> generation_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<int> busy_{0};
    std::atomic<std::size_t> next_{0};
    std::size_t count_ = 0;
    const std::function<void(std::size_t)>* work_ = nullptr;
};

} // namespace trasvelo::study
