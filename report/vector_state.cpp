#include "vector_state.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace pimlai {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

namespace {

__attribute__((target("avx"))) void zeroUpperHalves() noexcept
{
    _mm256_zeroupper();
}

} // namespace

void clearUpperVectorHalves() noexcept
{
    // Also false where the system does not keep the registers' upper halves, which then cannot
    // be left set.
    static const bool hasThem = __builtin_cpu_supports("avx");
    if (hasThem)
        zeroUpperHalves();
}

#else

void clearUpperVectorHalves() noexcept
{
}

#endif

} // namespace pimlai
