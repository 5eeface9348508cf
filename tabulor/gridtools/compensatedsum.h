#pragma once

#include <cmath>

namespace tabulor {

// A running sum that carries the rounding error of each addition (Neumaier's variant of Kahan
// summation). Money columns summed over many rows otherwise drift in the last digits, and
// "General Number" shows all fifteen of them: 4165147.83999987 instead of 4165147.84.
class CompensatedSum
{
public:
    CompensatedSum& operator+=(double value)
    {
        const double t = m_sum + value;
        if (std::fabs(m_sum) >= std::fabs(value))
            m_compensation += (m_sum - t) + value;
        else
            m_compensation += (value - t) + m_sum;
        m_sum = t;
        return *this;
    }
    double Value() const { return m_sum + m_compensation; }
    void Reset() { m_sum = m_compensation = 0; }

private:
    double m_sum = 0;
    double m_compensation = 0;
};

} // namespace tabulor
