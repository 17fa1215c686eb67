#pragma once

// PairedRounds: the two sides of a comparison timed in alternation (A B A B ...), so that a busy
// machine slows both alike, then each side's minimum and median and the ratios A / B of the
// minima and of the medians. A side answers its time for one round (any unit, the same for both),
// or a negative number when it failed. Single-threaded; the sides run on the caller's thread.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class PairedRounds {
public:
    using Side = std::function<double()>;

    PairedRounds(std::string nameA, Side a, std::string nameB, Side b)
        : names_{std::move(nameA), std::move(nameB)}, sides_{std::move(a), std::move(b)} {}

    // Runs `rounds` pairs, A before B; stops at the first failure and answers false.
    bool run(int rounds) {
        for (int round = 0; round < rounds; ++round)
            for (int side = 0; side < 2; ++side) {
                const double value = sides_[side]();
                if (value < 0) {
                    failed_ = names_[side];
                    return false;
                }
                times_[side].push_back(value);
            }
        return true;
    }

    static double minimum(const std::vector<double>& values) {
        return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
    }
    static double median(std::vector<double> values) {
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }
    static double ratio(double a, double b) { return b > 0 ? a / b : 0; }

    const std::vector<double>& times(int side) const { return times_[side]; }

    // One line per side, then "ratio A / B: min R, median R" (or the side that failed).
    void print(const char* unit) const {
        if (!failed_.empty()) {
            std::printf("%s failed\n", failed_.c_str());
            return;
        }
        for (int side = 0; side < 2; ++side)
            std::printf("%-24s %2zu rounds: min %9.2f %s, median %9.2f %s\n", names_[side].c_str(),
                        times_[side].size(), minimum(times_[side]), unit, median(times_[side]), unit);
        std::printf("ratio %s / %s: min %.2f, median %.2f\n", names_[0].c_str(), names_[1].c_str(),
                    ratio(minimum(times_[0]), minimum(times_[1])), ratio(median(times_[0]), median(times_[1])));
    }

private:
    std::string names_[2];
    Side sides_[2];
    std::vector<double> times_[2];
    std::string failed_;
};

} // namespace bench
