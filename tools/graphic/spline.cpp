/*
 * Draws a natural cubic spline through given points. Set reduces the points to strictly increasing
 * x and solves once for the second derivative at each knot; Value then finds the interval and
 * evaluates its cubic. Outside the knots the curve stays at the nearest end value, and with no
 * usable points Value returns 0.
 */
#include "tools/graphic/spline.h"

#include <algorithm>
#include <cmath>

namespace zel::tools::graphic {

bool spline::Set(std::span<const pointd> points)
{
    mX.clear();
    mY.clear();
    mM.clear();
    std::vector<std::pair<double, double>> p;
    p.reserve(points.size());
    for (const pointd& q : points)
        if (std::isfinite(q.x) && std::isfinite(q.y))
            p.emplace_back(q.x, q.y);
    if (p.empty())
        return false;
    // Stable, so that of equal x the last given stays last and wins below.
    std::stable_sort(p.begin(), p.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [x, y] : p) {
        if (!mX.empty() && mX.back() == x) {
            mY.back() = y;
            continue;
        }
        mX.push_back(x);
        mY.push_back(y);
    }
    const size_t n = mX.size();
    mM.assign(n, 0.0);
    // Two knots have no inner derivative, so the zeros in mM make Value a straight line.
    if (n < 3)
        return true;
    // Tridiagonal system for the inner second derivatives (natural ends: M0 = Mn-1 = 0).
    std::vector<double> c(n, 0.0), d(n, 0.0);
    // Forward elimination. Strictly increasing x keeps h0 and h1 above 0, which the divisions rely
    // on; c[0] and d[0] are 0 because the end derivative is 0.
    for (size_t i = 1; i + 1 < n; ++i) {
        const double h0 = mX[i] - mX[i - 1];
        const double h1 = mX[i + 1] - mX[i];
        const double a = h0 / 6.0, b = (h0 + h1) / 3.0, cc = h1 / 6.0;
        const double r = (mY[i + 1] - mY[i]) / h1 - (mY[i] - mY[i - 1]) / h0;
        const double den = b - a * c[i - 1];
        c[i] = cc / den;
        d[i] = (r - a * d[i - 1]) / den;
    }
    // Back substitution from the last inner knot, which reads the zero kept at mM[n - 1]. Points
    // (0, 0), (1, 1), (2, 0) give mM[1] = -2 / (2 / 3) = -3.
    for (size_t i = n - 2; i >= 1; --i) {
        mM[i] = d[i] - c[i] * mM[i + 1];
        if (i == 1)
            break;
    }
    return true;
}

double spline::Value(double x) const
{
    const size_t n = mX.size();
    if (n == 0 || std::isnan(x))
        return 0.0;
    if (n == 1 || x <= mX.front())
        return mY.front();
    if (x >= mX.back())
        return mY.back();
    // The early returns leave x strictly between the end knots, so i + 1 is a valid index.
    const size_t i = static_cast<size_t>(std::upper_bound(mX.begin(), mX.end(), x) - mX.begin()) - 1;
    const double h = mX[i + 1] - mX[i];
    const double a = (mX[i + 1] - x) / h;
    const double b = (x - mX[i]) / h;
    // The linear part joins the knots and the cubic part vanishes at both. With those three
    // points, x = 0.5 gives 0.5 + 0.375 * 3 / 6 = 0.6875.
    return a * mY[i] + b * mY[i + 1] + ((a * a * a - a) * mM[i] + (b * b * b - b) * mM[i + 1]) * h * h / 6.0;
}

}  // namespace zel::tools::graphic
