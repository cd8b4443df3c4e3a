/*
 * Hands job numbers to a group of threads through one shared counter, with the calling thread
 * working beside the pool. A thread takes the next number when it finishes a job, so uneven jobs
 * still spread out. One mutex guards the first error and the progress bar, and the error is
 * rethrown only after the pool is joined.
 */
#include "sim/Parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

namespace gyrix {

int allCores() {
    // hardware_concurrency() may return 0 when the count is unknown.
    return std::max(1, int(std::thread::hardware_concurrency()));
}

namespace {

void drawBar(std::ostream& out, int done, int count) {
    constexpr int width = 40;
    // Multiplies before the whole-number division: 3 of 8 jobs fill 120 / 8 = 15 places.
    int filled = count > 0 ? done * width / count : width;
    out << '\r' << '[' << std::string(size_t(filled), '#')
        << std::string(size_t(width - filled), ' ') << "] " << done << '/' << count << std::flush;
}

} // namespace

void runParallel(int count, int threads, const std::function<void(int)>& job,
                 std::ostream* progress) {
    if (threads <= 0) threads = allCores();
    // With a count of 0 this still gives 1, and the loop in `work` then ends at once.
    threads = std::max(1, std::min(threads, count));
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::mutex guard; // the first error and the progress bar
    std::exception_ptr error;
    int done = 0;
    auto work = [&] {
        for (int i; !failed && (i = next++) < count;) {
            try {
                job(i);
            } catch (...) {
                // An exception that left a pool thread would end the process, so it is stored
                // here; jobs already running on other threads still finish.
                std::lock_guard lock(guard);
                if (!error) error = std::current_exception();
                failed = true;
                return;
            }
            if (progress) {
                std::lock_guard lock(guard);
                drawBar(*progress, ++done, count);
            }
        }
    };
    std::vector<std::jthread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    pool.clear(); // joins
    if (progress && count > 0) *progress << '\n';
    if (error) std::rethrow_exception(error);
}

} // namespace gyrix
