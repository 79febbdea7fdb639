/*
 * Shares out numbered pieces through one atomic counter, so a thread that finishes early simply
 * takes the next. Each run raises a generation number that releases the workers; they and the
 * caller drain the counter, and the caller waits until each worker has reported back. The work,
 * its count and the counters are shared, so only one run may be under way at a time.
 */
#include "study/chunk_runner.h"

#include <sched.h>

#include <algorithm>
#include <chrono>

namespace trasvelo::study {

int usableCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return std::max(1, CPU_COUNT(&allowed));
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

namespace {

// How long an idle thread spins for the next run before it sleeps.
constexpr auto SpinTime = std::chrono::microseconds(200);

} // namespace

ChunkRunner::ChunkRunner(int threads) {
    // Starts at 1 because the caller works too: 4 threads mean 3 workers.
    for (int i = 1; i < threads; ++i)
        workers_.emplace_back([this] { workerLoop(); });
}

ChunkRunner::~ChunkRunner() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        generation_.fetch_add(1);
    }
    wake_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

void ChunkRunner::takePieces() {
    for (std::size_t i = next_.fetch_add(1); i < count_; i = next_.fetch_add(1))
        (*work_)(i);
}

void ChunkRunner::run(std::size_t count, const std::function<void(std::size_t)>& work) {
    if (workers_.empty() || count < 2) {
        for (std::size_t i = 0; i < count; ++i)
            work(i);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        work_ = &work;
        count_ = count;
        next_ = 0;
        busy_ = int(workers_.size());
        // Raised under the mutex, so a worker about to sleep cannot miss the wake-up between its
        // check and its wait.
        generation_.fetch_add(1);
    }
    wake_.notify_all();
    takePieces();
    // Even a worker that found no piece left must report, or it could still read work_ after run
    // returns.
    while (busy_.load() > 0)
        std::this_thread::yield();
}

void ChunkRunner::workerLoop() {
    std::uint64_t seen = 0;
    for (;;) {
        const auto spinUntil = std::chrono::steady_clock::now() + SpinTime;
        while (generation_.load() == seen && std::chrono::steady_clock::now() < spinUntil)
            std::this_thread::yield();
        if (generation_.load() == seen) {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return generation_.load() != seen; });
        }
        seen = generation_.load();
        if (stopping_)
            return;
        takePieces();
        busy_.fetch_sub(1);
    }
}

} // namespace trasvelo::study
