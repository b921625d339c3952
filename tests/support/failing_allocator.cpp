/*
 * Replaces the global operator new and delete forms so that every allocation passes through
 * Allocate, which records its size while a recording is on and returns null once when the
 * countdown set by FailAfter reaches zero. The throwing forms turn that null into std::bad_alloc
 * and the nothrow forms hand it back. Every delete goes straight to free, matching the malloc
 * underneath.
 */
#include "support/failing_allocator.h"

#include <cstdlib>
#include <new>

// The replacements below pair malloc with free behind new and delete; the
// compiler sees only the free and takes it for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace velt_test::allocation {
namespace {

// A recording keeps at most this many sizes; allocations past that are neither stored nor counted.
constexpr int kMaxRecorded = 1 << 16;
std::size_t recorded[kMaxRecorded];
int recordedCount = -1;            // negative: not recording
int allocationsBeforeFailure = -1; // negative: none fails

} // namespace

void FailAfter(int count) { allocationsBeforeFailure = count; }

void StartRecording() { recordedCount = 0; }

int StopRecording()
{
    const int count = recordedCount < 0 ? 0 : recordedCount;
    recordedCount = -1;
    return count;
}

// An index outside the array gives 0.
std::size_t Recorded(int index) { return index >= 0 && index < kMaxRecorded ? recorded[index] : 0; }

namespace {
void* Allocate(std::size_t size)
{
    if (recordedCount >= 0 && recordedCount < kMaxRecorded)
        recorded[recordedCount++] = size;
    // The failure fires once: the countdown goes back to -1 so later allocations succeed. With
    // FailAfter(2), two succeed and the third returns null.
    if (allocationsBeforeFailure == 0) {
        allocationsBeforeFailure = -1;
        return nullptr;
    }
    if (allocationsBeforeFailure > 0)
        --allocationsBeforeFailure;
    // Zero bytes is asked of malloc as one so that a successful new never returns null.
    return std::malloc(size == 0 ? 1 : size);
}
} // namespace

} // namespace velt_test::allocation

void* operator new(std::size_t size)
{
    if (void* p = velt_test::allocation::Allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    if (void* p = velt_test::allocation::Allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return velt_test::allocation::Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return velt_test::allocation::Allocate(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
