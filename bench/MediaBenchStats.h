/*
 * Collects values and computes their median and extremes on demand, giving 0 when there are none.
 */
#pragma once

#include <algorithm>
#include <vector>

// Median, minimum and maximum of one measure over the runs of a benchmark.
class MediaBenchStats
{
public:
    void add(double value) { m_values.push_back(value); }
    bool isEmpty() const { return m_values.empty(); }
    double median() const
    {
        if (m_values.empty())
            return 0;
        // Sorts a copy, so the stored values keep their order.
        std::vector<double> v = m_values;
        std::sort(v.begin(), v.end());
        const size_t mid = v.size() / 2;
        // An even count averages the middle two: 1, 2, 4, 9 gives 3.
        return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
    }
    double min() const { return m_values.empty() ? 0 : *std::min_element(m_values.begin(), m_values.end()); }
    double max() const { return m_values.empty() ? 0 : *std::max_element(m_values.begin(), m_values.end()); }

private:
    std::vector<double> m_values;
};
