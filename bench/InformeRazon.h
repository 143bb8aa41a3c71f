#pragma once
// The closing lines of a benchmark: a figure over its baseline measured in
// the same run, beside its goal, so a run on a busy or slow machine is
// judged by the ratio rather than by absolute times.
#include <algorithm>
#include <cstdio>
#include <vector>

namespace qv::bench {

enum class Meta { ComoMucho, ComoMinimo };

inline double Mediana(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// "<cifra>: ratio 1.32 (meta ≤ 1.5) -> cumple". Nothing when either side
// was not measured (a filter left it out).
inline void InformarRazon(const char* cifra, double medida, double base, double meta, Meta sentido) {
    if (medida <= 0 || base <= 0)
        return;
    const double razon = medida / base;
    const bool cumple = sentido == Meta::ComoMucho ? razon <= meta : razon >= meta;
    std::printf("%s: ratio %.2f (meta %s %.2g) -> %s\n", cifra, razon, sentido == Meta::ComoMucho ? "≤" : "≥", meta,
                cumple ? "cumple" : "NO CUMPLE");
    std::fflush(stdout);
}

}  // namespace qv::bench
