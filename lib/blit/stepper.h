// The integer stepping rule of the stretching workers and the trapezoids of
// the 3D transitions.
//
// An accumulator starts at 0; each step adds the source size S and then,
// while the accumulator is greater than the destination size D, takes D off
// and moves the source position one place. The step comes before the pixel
// is read. After n >= 1 steps with S > 0 the position has therefore moved
//     ceil(n * S / D) - 1  =  floor((n * S - 1) / D)
// places; with S <= 0 it never moves. S = D copies, S = 2D takes every
// second pixel starting with the second, 2S = D doubles each pixel.
//
// Stepper follows the same positions but keeps the quotient and remainder of
// n * S - 1 by D, so a step is one addition and one comparison whatever the
// ratio (the literal reduction loop runs S / D times when shrinking), and
// Advance(n) passes over n steps at once, so that clipped rows and pixels
// are not walked.
#pragma once

#include <cstdint>
#include <limits>

namespace fx_impl::blit {

// Places moved by the first n steps. The product is taken in 128 bits: a
// placement's sizes and offsets are 64-bit.
inline std::int64_t StepsMoved(std::int64_t n, std::int64_t S, std::int64_t D)
{
    __extension__ using Wide = __int128;
    if (n < 1 || S <= 0)
        return 0;
    std::int64_t product = 0;
    if (!__builtin_mul_overflow(n, S, &product))
        return (product - 1) / D;
    return static_cast<std::int64_t>((static_cast<Wide>(n) * S - 1) / D);
}

// 1 plus the places moved by n steps: how many source pixels n destination
// pixels cover, at least 1.
inline std::int64_t SpanOf(std::int64_t n, std::int64_t S, std::int64_t D)
{
    return 1 + StepsMoved(n, S, D);
}

class Stepper {
public:
    Stepper() = default;

    // Positions counted from `start`, for S source pixels over D > 0
    // destination pixels, as if `skipped` steps had already been taken.
    // With `lead` the accumulator starts at lead >= 0 instead of 0, so that
    // after n >= 1 steps the position has moved floor((n * S + lead - 1) / D)
    // places. Products are taken in 128 bits: a trapezoid's sizes are
    // differences of 32-bit values, and their products with a step count
    // can pass 2^63.
    Stepper(std::int64_t start, std::int64_t S, std::int64_t D, std::int64_t skipped, std::int64_t lead = 0) : d_(D)
    {
        if (S <= 0 && lead <= 0) {
            position_ = start;
            return;
        }
        // A trapezoid sets up a stepper per row: sizes within a factor of
        // two of each other, the usual case, need no division.
        if (S > 0 && S < D) {
            remainder_ = S;
        } else if (S >= D && S - D < D) {
            quotient_ = 1;
            remainder_ = S - D;
        } else if (S > 0) {
            quotient_ = S / D;
            remainder_ = S % D;
        }
        // Floor division of skipped * S + lead - 1, which is -1 when nothing
        // was skipped from a zero accumulator: the position then sits one
        // place before `start` and the remainder at D - 1, so that the first
        // step lands where the rule says.
        // The 128-bit division only where the product needs it.
        const std::int64_t step = S > 0 ? S : 0;
        std::int64_t product = 0;
        if (!__builtin_mul_overflow(skipped, step, &product) && product <= std::numeric_limits<std::int64_t>::max() - lead) {
            const std::int64_t t = product + lead - 1;
            if (t < 0) {
                position_ = start - 1;
                error_ = D - 1;
            } else {
                position_ = start + t / D;
                error_ = t % D;
            }
            return;
        }
        const Wide t = static_cast<Wide>(skipped) * step + lead - 1;
        position_ = start + static_cast<std::int64_t>(t / D);
        error_ = static_cast<std::int64_t>(t % D);
    }

    // Takes one step and returns the position it lands on.
    std::int64_t Next()
    {
        error_ += remainder_;
        position_ += quotient_;
        if (error_ >= d_) {
            error_ -= d_;
            ++position_;
        }
        return position_;
    }

    // Takes n steps, handing visit(i, position) the position of step i. The
    // state sits in locals for the length of the walk, so that a pixel loop
    // around it keeps it in registers.
    template <class Visit> void Walk(std::int64_t n, Visit&& visit)
    {
        std::int64_t error = error_;
        std::int64_t position = position_;
        const std::int64_t quotient = quotient_;
        const std::int64_t remainder = remainder_;
        const std::int64_t d = d_;
        for (std::int64_t i = 0; i < n; ++i) {
            error += remainder;
            position += quotient;
            if (error >= d) {
                error -= d;
                ++position;
            }
            visit(i, position);
        }
        error_ = error;
        position_ = position;
    }

    // Takes n >= 0 steps at once.
    void Advance(std::int64_t n)
    {
        if (n <= 0)
            return;
        const Wide e = static_cast<Wide>(error_) + static_cast<Wide>(n) * remainder_;
        position_ += n * quotient_ + static_cast<std::int64_t>(e / d_);
        error_ = static_cast<std::int64_t>(e % d_);
    }

    // The position after the steps taken or skipped so far, at least one.
    std::int64_t Position() const { return position_; }

private:
    __extension__ using Wide = __int128;

    std::int64_t d_ = 1;
    std::int64_t quotient_ = 0;
    std::int64_t remainder_ = 0;
    std::int64_t error_ = 0;
    std::int64_t position_ = 0;
};

} // namespace fx_impl::blit
