#pragma once

#include <functional>
#include <iosfwd>

namespace gyrix {

// Runs job(0) ... job(count - 1) on `threads` threads (0: every core). Each
// job writes only its own result slot, so the results do not depend on the
// number of threads or their timing. With `progress`, a bar on it shows the
// jobs done. The first exception a job throws stops the remaining jobs and is
// rethrown here once all threads have ended.
void runParallel(int count, int threads, const std::function<void(int)>& job,
                 std::ostream* progress);

// The number of threads `--threads 0` means.
int allCores();

} // namespace gyrix
