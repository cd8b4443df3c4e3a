/*
 * Spreads numbered jobs over threads and works out which seeds a shard plays. Threads draw job
 * indexes from one shared counter, so a slow job holds up only its own thread. One mutex covers
 * both the first exception and the progress count.
 */
#include "sim/Parallel.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <exception>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace gyrix {

int allCores() {
    // hardware_concurrency may return 0 when the count is unknown.
    return std::max(1, int(std::thread::hardware_concurrency()));
}

int threadsFor(int64_t count, int threads) {
    if (threads <= 0) threads = allCores();
    // With no jobs the minimum is 0, so the outer max still leaves one thread.
    return int(std::max<int64_t>(1, std::min<int64_t>(threads, count)));
}

namespace {

void drawBar(std::ostream& out, int64_t done, int64_t count) {
    constexpr int width = 40;
    auto filled = count > 0 ? int(double(done) / double(count) * width) : width;
    out << '\r' << '[' << std::string(size_t(filled), '#')
        << std::string(size_t(width - filled), ' ') << "] " << done << '/' << count << std::flush;
}

} // namespace

void runParallel(int64_t count, int threads, const std::function<void(int64_t, int)>& job,
                 std::ostream* progress) {
    threads = threadsFor(count, threads);
    std::atomic<int64_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex guard; // the first error and the progress bar
    std::exception_ptr error;
    int64_t done = 0;
    auto work = [&](int slot) {
        // The failure test comes first, so no index is drawn after an error; jobs already running
        // finish.
        for (int64_t i; !failed && (i = next++) < count;) {
            try {
                job(i, slot);
            } catch (...) {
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
        pool.emplace_back(work, t);
    // The calling thread works as slot 0, so the pool holds one thread fewer.
    work(0);
    // The join must precede reading the error, which the workers write.
    pool.clear(); // joins
    if (progress && count > 0) *progress << '\n';
    if (error) std::rethrow_exception(error);
}

int64_t Shard::size(int64_t n) const {
    // Rounds up: n = 10, index 1, count 4 gives 12 / 4 = 3, the seeds 2, 6 and 10.
    return n > index ? (n - index + count - 1) / count : 0;
}

Shard parseShard(const std::string& text) {
    auto number = [&](std::string_view part, int& value) {
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // from_chars stops at the first non-digit, so the end check refuses "4x".
        return ec == std::errc() && end == part.data() + part.size();
    };
    Shard shard;
    size_t slash = text.find('/');
    if (slash == std::string::npos ||
        !number(std::string_view(text).substr(0, slash), shard.index) ||
        !number(std::string_view(text).substr(slash + 1), shard.count) || shard.count < 1 ||
        shard.index < 0 || shard.index >= shard.count)
        throw std::invalid_argument("--shard '" + text +
                                    "': expected I/N, part I from 0 to N-1 of N parts");
    return shard;
}

} // namespace gyrix
