// The instruction sets this build and processor have, for tests that run
// every fast loop against the plain one.
#pragma once

#include "core/simd_choice.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include <string>
#include <vector>

namespace vector_loops_test {

// Every available set except the plain one.
inline std::vector<fx_impl::Simd> FastSets()
{
    std::vector<fx_impl::Simd> sets;
    for (fx_impl::Simd s : {fx_impl::Simd::Sse2, fx_impl::Simd::Avx2, fx_impl::Simd::Neon}) {
        if (fx_impl::SimdAvailable(s)) {
            sets.push_back(s);
        }
    }
    return sets;
}

inline std::string SetName(const testing::TestParamInfo<fx_impl::Simd>& info)
{
    return fx_impl::SimdName(info.param);
}

} // namespace vector_loops_test
