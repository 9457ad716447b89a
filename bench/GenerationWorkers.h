#pragma once
// Foreign threads for the benchmarks of cross-thread hand-overs.
#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace benchsupport {

// Threads that each run `work` once for every generation the main thread
// releases. They live across a benchmark's iterations, so thread start-up is
// not measured; stop (or the destructor) ends and joins them.
class GenerationWorkers {
public:
    GenerationWorkers(int threads, std::function<void()> work) : work_(std::move(work)) {
        for (int t = 0; t < threads; ++t)
            workers_.emplace_back([this] {
                int seen = 0;
                for (;;) {
                    generation_.wait(seen, std::memory_order_acquire);
                    if (stop_.load()) return;
                    seen = generation_.load(std::memory_order_acquire);
                    work_();
                }
            });
    }
    GenerationWorkers(const GenerationWorkers&) = delete;
    GenerationWorkers& operator=(const GenerationWorkers&) = delete;
    ~GenerationWorkers() { stop(); }

    // Lets every worker run its work once more.
    void release() {
        generation_.fetch_add(1, std::memory_order_release);
        generation_.notify_all();
    }

    void stop() {
        if (workers_.empty()) return;
        stop_.store(true);
        release();
        for (auto& w : workers_) w.join();
        workers_.clear();
    }

private:
    std::function<void()> work_;
    std::atomic<int> generation_{0};
    std::atomic<bool> stop_{false};
    std::vector<std::thread> workers_;
};

}  // namespace benchsupport
