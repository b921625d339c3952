// A program that links tests/support/failing_allocator.cpp has its global
// allocation functions replaced: a chosen allocation can be made to fail,
// and the sizes of the allocations made can be recorded. Keep such tests in
// a program of their own.
#pragma once

#include <cstddef>

namespace velt_test::allocation {

// The allocation after `count` more succeed fails (once); negative: none.
void FailAfter(int count);

// Records the size of every allocation until StopRecording, which returns
// how many were made; Recorded(i) is the size of the i-th.
void StartRecording();
int StopRecording();
std::size_t Recorded(int index);

} // namespace velt_test::allocation
