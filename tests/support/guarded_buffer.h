// One buffer of 16-bit pixels between guard zones, for every suite that must
// see a stray write or read. The zones hold a canary, checked by
// GuardsIntact() (strays inside the one allocation, plain builds), and in
// address-sanitizer builds they are poisoned as well, so that any access
// there stops the test where it happens.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace velt_test {

class GuardedBuffer {
public:
    static constexpr std::size_t kGuard = 64; // pixels on each side
    static constexpr std::uint16_t kCanary = 0xA5C3;

    // `count` pixels of `fill`, after `lead` more canary pixels that shift
    // the pixels' alignment.
    explicit GuardedBuffer(std::size_t count, std::uint16_t fill = 0, std::size_t lead = 0)
        : front_(kGuard + lead), count_(count), storage_(front_ + count_ + kGuard + 8, fill)
    {
        for (std::size_t i = 0; i < storage_.size(); ++i) {
            if (i < front_ || i >= front_ + count_) {
                storage_[i] = kCanary;
            }
        }
        Poison();
    }

    // `count` random pixels.
    GuardedBuffer(std::size_t count, std::mt19937& random, std::size_t lead = 0) : GuardedBuffer(count, 0, lead)
    {
        for (std::size_t i = 0; i < count_; ++i) {
            storage_[front_ + i] = static_cast<std::uint16_t>(random());
        }
    }

    ~GuardedBuffer() { Unpoison(); }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    std::uint16_t* data() { return storage_.data() + front_; }
    const std::uint16_t* data() const { return storage_.data() + front_; }
    std::size_t size() const { return count_; }

    std::vector<std::uint16_t> Pixels() const { return {data(), data() + count_}; }
    void SetPixels(const std::vector<std::uint16_t>& pixels)
    {
        std::copy_n(pixels.begin(), std::min(pixels.size(), count_), data());
    }

    bool GuardsIntact() const
    {
        Unpoison();
        bool intact = true;
        for (std::size_t i = 0; i < storage_.size(); ++i) {
            if ((i < front_ || i >= front_ + count_) && storage_[i] != kCanary) {
                intact = false;
            }
        }
        Poison();
        return intact;
    }

private:
    // The sanitizer tracks memory in 8-byte granules: the zone before the
    // pixels is poisoned up to its last whole granule, the zone after them
    // from its first.
    void Poison() const
    {
#if defined(__SANITIZE_ADDRESS__)
        const auto* bytes = reinterpret_cast<const unsigned char*>(storage_.data());
        const std::size_t frontBytes = front_ * 2 / 8 * 8;
        const std::size_t backFrom = ((front_ + count_) * 2 + 7) / 8 * 8;
        ASAN_POISON_MEMORY_REGION(bytes, frontBytes);
        ASAN_POISON_MEMORY_REGION(bytes + backFrom, storage_.size() * 2 - backFrom);
#endif
    }
    void Unpoison() const
    {
#if defined(__SANITIZE_ADDRESS__)
        ASAN_UNPOISON_MEMORY_REGION(storage_.data(), storage_.size() * 2);
#endif
    }

    std::size_t front_;
    std::size_t count_;
    std::vector<std::uint16_t> storage_;
};

} // namespace velt_test
