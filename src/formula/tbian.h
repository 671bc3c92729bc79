#pragma once

#include <string>
#include <vector>

namespace orv {

// One named series of a formula engine: bar 0 is the oldest bar. The values grow with the bars
// (at most TGS::kMaxValues of them); reading outside 0..Count()-1 gives 0.
class Tbian
{
public:
    Tbian(std::string name, int count);

    const std::string &Name() const { return m_name; }
    int Count() const { return static_cast<int>(m_values.size()); }
    // Sets the count; new values are 0, values past the new count are dropped.
    void SetCount(int n);

    double At(int i) const { return (i >= 0 && i < Count()) ? m_values[size_t(i)] : 0.0; }
    std::vector<double> &Values() { return m_values; }
    const std::vector<double> &Values() const { return m_values; }
    const double *Data() const { return m_values.data(); }

    // Index of the value x, found by binary search over values assumed ascending; -1 if absent.
    int Find(double x) const;

    // Copies name, count and values.
    static void Copy(Tbian &dst, const Tbian &src);

private:
    std::string m_name;
    std::vector<double> m_values;
};

} // namespace orv
