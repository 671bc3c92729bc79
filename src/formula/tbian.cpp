/*
 * Implements Tbian's sizing, lookup and copy: SetCount treats a negative count as zero, Find
 * binary-searches the values, and Copy replaces name and values unless both sides are one object.
 */
#include "formula/tbian.h"

namespace orv {

Tbian::Tbian(std::string name, int count) : m_name(std::move(name))
{
    SetCount(count);
}

void Tbian::SetCount(int n)
{
    m_values.resize(n > 0 ? size_t(n) : 0, 0.0);
}

int Tbian::Find(double x) const
{
    int lo = 0, hi = Count() - 1;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        double v = m_values[size_t(mid)];
        if (v == x)
            return mid;
        if (v < x)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

void Tbian::Copy(Tbian &dst, const Tbian &src)
{
    if (&dst == &src)
        return;
    dst.m_name = src.m_name;
    dst.m_values = src.m_values;
}

} // namespace orv
