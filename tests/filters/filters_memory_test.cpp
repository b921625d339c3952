// The colour filters when their working memory cannot be had: every pixel is
// still recoloured, and with the same results.
#include "filters/filter_reference.h"
#include "support/failing_allocator.h"

#include <velt/velt.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

namespace ref = filters_test::ref;

TEST(ColourFiltersWithoutMemory, RecolourEveryPixelAllTheSame)
{
    std::mt19937 random(5);
    std::vector<std::uint16_t> pixels(200 * 100);
    for (auto& pixel : pixels) {
        pixel = static_cast<std::uint16_t>(random() % 512); // some repeats
    }
    // The filter's first and second allocations in turn.
    for (int failAfter : {0, 1}) {
        for (ref::Filter filter : {ref::Filter::Hue, ref::Filter::Color, ref::Filter::BlackWhite}) {
            SCOPED_TRACE(::testing::Message()
                         << "filter " << static_cast<int>(filter) << ", failing allocation " << failAfter);
            fx::Image image;
            image.width = 200;
            image.height = 100;
            image.pixels = new std::uint16_t[pixels.size()];
            std::copy(pixels.begin(), pixels.end(), image.pixels);
            velt_test::allocation::FailAfter(failAfter);
            filters_test::ApplyFilter(filter, image, 0x00336699);
            velt_test::allocation::FailAfter(-1);
            filters_test::ExpectReferencePixels(filter, 0x00336699, pixels, image.pixels);
        }
    }
}

} // namespace
