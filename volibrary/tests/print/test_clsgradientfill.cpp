// Gradients painted into real images and read back pixel by pixel.
#include <volibrary/print/clsgradientfill.h>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace volibrary;

namespace {

TEST(GradientFill, VerticesStoreColourBytesTimes256)
{
    const TRIVERTEX v = clsGradientFill::NewTriVertex(3, 4, 0x7F00FF10); // alpha 7F, blue 00, green FF, red 10
    EXPECT_EQ(v.X, 3);
    EXPECT_EQ(v.Y, 4);
    EXPECT_EQ(v.Red, 0x10 * 256);
    EXPECT_EQ(v.Green, 0xFF * 256);
    EXPECT_EQ(v.Blue, 0);
    EXPECT_EQ(v.Alpha, 0x7F * 256);
    // A system colour is first replaced by the colour it names (opaque, so alpha 0).
    const QColor highlight = clsGradientFill::SystemColour(13);
    const TRIVERTEX s = clsGradientFill::NewTriVertex(0, 0, static_cast<std::int32_t>(0x8000000Du));
    EXPECT_EQ(s.Red, highlight.red() * 256);
    EXPECT_EQ(s.Green, highlight.green() * 256);
    EXPECT_EQ(s.Blue, highlight.blue() * 256);
    EXPECT_EQ(s.Alpha, 0);
}

TEST(GradientFill, RectanglesRunTopToBottomUnlessHorizontal)
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    const TRIVERTEX black = clsGradientFill::NewTriVertex(0, 0, 0x000000);
    const TRIVERTEX red = clsGradientFill::NewTriVertex(100, 100, 0x0000FF);
    {
        QPainter painter(&image);
        EXPECT_TRUE(clsGradientFill::DrawRectGrad(&painter, black, red));
    }
    EXPECT_LT(qRed(image.pixel(50, 1)), 10);
    EXPECT_GT(qRed(image.pixel(50, 98)), 245);
    EXPECT_EQ(qRed(image.pixel(1, 50)), qRed(image.pixel(98, 50))) << "no change across";
    {
        QPainter painter(&image);
        EXPECT_TRUE(clsGradientFill::DrawRectGrad(&painter, black, red, true));
    }
    EXPECT_LT(qRed(image.pixel(1, 50)), 10);
    EXPECT_GT(qRed(image.pixel(98, 50)), 245);
    EXPECT_EQ(qRed(image.pixel(50, 1)), qRed(image.pixel(50, 98)));
    EXPECT_FALSE(clsGradientFill::DrawRectGrad(nullptr, black, red));
}

TEST(GradientFill, TrianglesBlendTheirCorners)
{
    QImage image(101, 101, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        EXPECT_TRUE(clsGradientFill::DrawTriGrad(&painter, clsGradientFill::NewTriVertex(0, 0, 0x0000FF),
                                                 clsGradientFill::NewTriVertex(100, 0, 0x00FF00),
                                                 clsGradientFill::NewTriVertex(0, 100, 0xFF0000)));
        // Three points on one line make no triangle.
        EXPECT_FALSE(clsGradientFill::DrawTriGrad(&painter, clsGradientFill::NewTriVertex(0, 0, 0),
                                                  clsGradientFill::NewTriVertex(5, 5, 0), clsGradientFill::NewTriVertex(9, 9, 0)));
    }
    EXPECT_GT(qRed(image.pixel(1, 1)), 240);
    EXPECT_GT(qGreen(image.pixel(98, 0)), 240);
    EXPECT_GT(qBlue(image.pixel(0, 98)), 240);
    const QRgb middle = image.pixel(33, 33);
    EXPECT_NEAR(qRed(middle), 85, 8);
    EXPECT_NEAR(qGreen(middle), 85, 8);
    EXPECT_NEAR(qBlue(middle), 85, 8);
    EXPECT_EQ(image.pixel(90, 90), qRgb(255, 255, 255)) << "outside the triangle nothing is painted";
}

} // namespace
