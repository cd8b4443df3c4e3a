/*
 * Computes the interval of a win rate, and means and percentiles either from a list of values or
 * from a Tally of counted whole numbers. A Tally changes only through add, which merging and
 * reading from JSON also use, so its count and sum stay in step with its map.
 */
#include "sim/Stats.h"

#include "engine/core/Percentile.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numeric>
#include <stdexcept>
#include <utility>

namespace gyrix {

// 5 of 10 gives a centre of 0.5 and a half width of about 0.263, so roughly [0.237, 0.763].
Interval wilson95(int64_t successes, int64_t trials) {
    if (trials <= 0) return {0, 1};
    constexpr double z = 1.959963984540054;
    double n = double(trials), p = double(successes) / n, z2 = z * z;
    double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    double half = z / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
    // All or none is an exact end of the interval, not a rounding of it.
    return {successes == 0 ? 0.0 : std::max(0.0, centre - half),
            successes >= trials ? 1.0 : std::min(1.0, centre + half)};
}

double mean(const std::vector<double>& values) {
    if (values.empty()) return 0;
    return std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

double percentile(std::vector<double> values, double p) {
    return nearestRank(std::move(values), p / 100.0);
}

// Skipping counts below 1 keeps them out of the map, so fromJson accepts what toJson writes.
void Tally::add(int64_t value, int64_t times) {
    if (times <= 0) return;
    times_[value] += times;
    count_ += times;
    sum_ += value * times;
}

void Tally::add(const Tally& other) {
    for (auto [value, times] : other.times_)
        add(value, times);
}

double Tally::mean() const {
    return count_ ? double(sum_) / double(count_) : 0;
}

int64_t Tally::percentile(double p) const {
    if (count_ == 0) return 0;
    // The same rank as nearestRank takes.
    auto rank = int64_t(std::ceil(std::clamp(p / 100.0, 0.0, 1.0) * double(count_)));
    // Rank 1 is the smallest value, so p = 0 gives the minimum. With 3 counted twice and 7 three
    // times, p = 50 gives rank 3: two are seen after 3, five after 7, so the answer is 7.
    rank = std::clamp<int64_t>(rank, 1, count_);
    int64_t seen = 0;
    for (auto [value, times] : times_)
        if ((seen += times) >= rank) return value;
    return times_.rbegin()->first;
}

nlohmann::json Tally::toJson() const {
    nlohmann::json out = nlohmann::json::array();
    for (auto [value, times] : times_)
        out.push_back({value, times});
    return out;
}

Tally Tally::fromJson(const nlohmann::json& json) {
    if (!json.is_array()) throw std::invalid_argument("a tally is a list of [value, times]");
    Tally tally;
    for (const nlohmann::json& pair : json) {
        // The shape is checked before the elements are read. Counts below 1 are refused here
        // because add would drop them silently. A repeated value adds up.
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer() ||
            !pair[1].is_number_integer() || pair[1].get<int64_t>() < 1)
            throw std::invalid_argument("a tally entry is [value, times], times from 1, not " +
                                        pair.dump());
        tally.add(pair[0].get<int64_t>(), pair[1].get<int64_t>());
    }
    return tally;
}

} // namespace gyrix
