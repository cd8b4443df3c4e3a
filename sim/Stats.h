#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace gyrix {

struct Interval {
    double low = 0, high = 0;
};

// The 95 % Wilson score interval of `successes` out of `trials`; [0, 1] for
// no trials. Unlike the normal approximation it stays inside [0, 1] and is
// sound for rates near 0 or 1 and small samples.
Interval wilson95(int64_t successes, int64_t trials);

double mean(const std::vector<double>& values); // 0 for none
// The nearest-rank percentile `p` (0..100) of `values` (see Percentile.h); 0 for none.
double percentile(std::vector<double> values, double p);

// Whole numbers counted by value: their mean and nearest-rank percentiles
// without keeping each one, so a run's memory grows with the distinct values
// (frames of a battle, levels, seconds), not with its battles or players.
// Tallies of separate threads or machines add up to exactly the tally of the
// whole, whatever the order.
class Tally {
public:
    void add(int64_t value, int64_t times = 1);
    void add(const Tally& other);
    int64_t count() const { return count_; }
    int64_t sum() const { return sum_; }
    double mean() const; // 0 for none
    // As percentile() above would give for the values one by one.
    int64_t percentile(double p) const;

    // [[value, times], ...] by value; fromJson throws on anything else.
    nlohmann::json toJson() const;
    static Tally fromJson(const nlohmann::json& json);
    bool operator==(const Tally&) const = default;

private:
    std::map<int64_t, int64_t> times_;
    int64_t count_ = 0, sum_ = 0;
};

} // namespace gyrix
