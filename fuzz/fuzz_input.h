// Reads a fuzzer's bytes as a stream of small values. Past the end every
// read yields zero, so any input, even an empty one, decodes to something.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace velt_fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Empty() const { return position_ >= size_; }
    std::size_t Left() const { return size_ - position_; }
    const std::uint8_t* Rest() const { return data_ + position_; }
    void Skip(std::size_t n) { position_ += n < Left() ? n : Left(); }

    // Little-endian, zero-filled past the end.
    template <typename T> T Take()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        unsigned char bytes[sizeof(T)] = {};
        const std::size_t n = sizeof(T) < Left() ? sizeof(T) : Left();
        if (n > 0)
            std::memcpy(bytes, data_ + position_, n);
        position_ += n;
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }

    std::uint8_t Byte() { return Take<std::uint8_t>(); }
    bool Bit() { return (Byte() & 1) != 0; }
    int Short() { return Take<std::int16_t>(); }
    int Int() { return Take<std::int32_t>(); }

    // One entry of a table, by the next byte.
    template <typename T, std::size_t N> T Pick(const T (&table)[N]) { return table[Byte() % N]; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

} // namespace velt_fuzz
