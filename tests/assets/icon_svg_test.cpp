// The scalable icon as a desktop's icon theme draws it (gdk-pixbuf's SVG loader) against the pictures drawn
// for each size: a desktop that takes the SVG for a size without a picture shows the same emblem.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace raziz::test {
namespace {

const std::string icons = std::string(RAZIZ_SOURCE_DIR) + "/packaging/icons/";

struct Difference {
    double colour = 0;  // mean over pixels and channels, premultiplied, 0..255
    double alpha = 0;
};

// Both as RGBA with straight alpha; compared premultiplied, so a transparent pixel's colour does not count.
Difference compare(GdkPixbuf* a, GdkPixbuf* b) {
    Difference d;
    const int w = gdk_pixbuf_get_width(a), h = gdk_pixbuf_get_height(a);
    const int sa = gdk_pixbuf_get_rowstride(a), sb = gdk_pixbuf_get_rowstride(b);
    const guchar* pa = gdk_pixbuf_read_pixels(a);
    const guchar* pb = gdk_pixbuf_read_pixels(b);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const guchar* p = pa + y * sa + x * 4;
            const guchar* q = pb + y * sb + x * 4;
            for (int c = 0; c < 3; ++c) d.colour += std::abs(p[c] * p[3] / 255.0 - q[c] * q[3] / 255.0);
            d.alpha += std::abs(p[3] - q[3]);
        }
    }
    d.colour /= 3.0 * w * h;
    d.alpha /= static_cast<double>(w) * h;
    return d;
}

TEST(ScalableIcon, DrawsTheSameEmblemAsThePicturesOfEachLargeSize) {
    for (int size : {48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        GError* error = nullptr;
        GdkPixbuf* svg = gdk_pixbuf_new_from_file_at_size((icons + "raziz.svg").c_str(), size, size, &error);
        ASSERT_NE(svg, nullptr) << (error ? error->message : "no error");
        const std::string png_path = icons + "raziz-" + std::to_string(size) + ".png";
        GdkPixbuf* png = gdk_pixbuf_new_from_file(png_path.c_str(), &error);
        ASSERT_NE(png, nullptr) << (error ? error->message : "no error");
        ASSERT_EQ(gdk_pixbuf_get_width(svg), size);
        ASSERT_EQ(gdk_pixbuf_get_height(svg), size);
        ASSERT_TRUE(gdk_pixbuf_get_has_alpha(svg));
        ASSERT_TRUE(gdk_pixbuf_get_has_alpha(png));
        const Difference d = compare(svg, png);
        // Edges and blurs differ by a few levels; a shape or colour that differs shows as tens.
        EXPECT_LT(d.colour, 3.0);
        EXPECT_LT(d.alpha, 3.0);
        g_object_unref(svg);
        g_object_unref(png);
    }
}

}  // namespace
}  // namespace raziz::test
