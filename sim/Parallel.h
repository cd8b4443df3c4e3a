#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace gyrix {

// The threads `threads` (0: every core) come to for `count` jobs: at least
// one, at most one per job.
int threadsFor(int64_t count, int threads);

// Runs job(0, slot) ... job(count - 1, slot) on threadsFor(count, threads)
// threads; `slot` (0 .. threads - 1) is the thread's, for a job to add its
// figures to that thread's own sums. With `progress`, a bar on it shows the
// jobs done. The first exception a job throws stops the remaining jobs and
// is rethrown here once all threads have ended.
void runParallel(int64_t count, int threads, const std::function<void(int64_t, int)>& job,
                 std::ostream* progress);

// The jobs run in parallel, each adding what it found into the Sum of its
// thread; the threads' sums added up. Sum::add must not depend on the order
// (whole-number counts do not), so the result does not depend on the number
// of threads or their timing.
template <class Sum, class Job>
Sum sumParallel(int64_t count, int threads, const Job& job, std::ostream* progress) {
    std::vector<Sum> sums(size_t(threadsFor(count, threads)));
    runParallel(
        count, threads, [&](int64_t i, int slot) { job(i, sums[size_t(slot)]); }, progress);
    Sum total;
    for (const Sum& s : sums)
        total.add(s);
    return total;
}

// The number of threads `--threads 0` means.
int allCores();

// One of N parts of a run that is split over processes or machines: the
// seeds (battles of each level, players) s with (s - 1) mod count == index.
// The parts never overlap and together are the whole run.
struct Shard {
    int index = 0, count = 1;
    // How many of the seeds 1..n are this part's.
    int64_t size(int64_t n) const;
    // The k-th seed (k from 0) of this part's.
    uint64_t seed(int64_t k) const { return uint64_t(index) + 1 + uint64_t(count) * uint64_t(k); }
    bool whole() const { return count == 1; }
    bool operator==(const Shard&) const = default;
};

// Reads "I/N": part I (0 .. N-1) of N. Throws with what is wrong.
Shard parseShard(const std::string& text);

} // namespace gyrix
