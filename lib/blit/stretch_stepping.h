// The integer stepping rule of the stretching workers.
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
// ratio (the literal reduction loop runs S / D times when shrinking).
#pragma once

#include <cstdint>

namespace fx_impl::blit {

// Places moved by the first n steps.
inline std::int64_t StepsMoved(std::int64_t n, std::int64_t S, std::int64_t D)
{
    return n >= 1 && S > 0 ? (n * S - 1) / D : 0;
}

// 1 plus the places moved by n steps: how many source pixels n destination
// pixels cover, at least 1.
inline std::int64_t SpanOf(std::int64_t n, std::int64_t S, std::int64_t D) { return 1 + StepsMoved(n, S, D); }

class Stepper {
public:
    Stepper() = default;

    // Positions counted from `start`, for S source pixels over D > 0
    // destination pixels, as if `skipped` steps had already been taken.
    // The products stay below 2^62 for sizes that fit in 32 bits.
    Stepper(std::int64_t start, std::int64_t S, std::int64_t D, std::int64_t skipped) : d_(D)
    {
        if (S <= 0) {
            position_ = start;
            return;
        }
        quotient_ = S / D;
        remainder_ = S % D;
        // Floor division of skipped * S - 1, which is -1 when nothing was
        // skipped: the position then sits one place before `start` and the
        // remainder at D - 1, so that the first step lands where the rule says.
        const std::int64_t t = skipped * S - 1;
        if (t < 0) {
            position_ = start - 1;
            error_ = D - 1;
        } else {
            position_ = start + t / D;
            error_ = t % D;
        }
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

private:
    std::int64_t d_ = 1;
    std::int64_t quotient_ = 0;
    std::int64_t remainder_ = 0;
    std::int64_t error_ = 0;
    std::int64_t position_ = 0;
};

} // namespace fx_impl::blit
