// The embedded pictures: format, size and frame layout of each, the image cache, and the VU
// needle landing on the printed scale marks.
#include "WidgetTestSupport.h"

#include <BinaryData.h>

using namespace widget_tests;

namespace
{
struct Picture
{
    const char* name;
    const char* data;
    int size;
    int width, height;
    bool hasAlpha;
    int frames;
};

void PrintTo(const Picture& p, std::ostream* os)
{
    *os << p.name;
}

const Picture pictures[] = {
    { "Knob_mid", BinaryData::Knob_mid_png, BinaryData::Knob_mid_pngSize, 180, 46080, true, 256 },
    { "Ver_slider", BinaryData::Ver_slider_png, BinaryData::Ver_slider_pngSize, 104, 113664, true,
      256 },
    { "pad_off", BinaryData::pad_off_png, BinaryData::pad_off_pngSize, 208, 208, true, 1 },
    { "pad_on", BinaryData::pad_on_png, BinaryData::pad_on_pngSize, 208, 208, true, 1 },
    { "vu_meter", BinaryData::vu_meter_png, BinaryData::vu_meter_pngSize, 317, 28638, true, 129 },
    { "scale_vumeter", BinaryData::scale_vumeter_png, BinaryData::scale_vumeter_pngSize, 180, 64,
      true, 1 },
    { "VU_meter_back", BinaryData::VU_meter_back_png, BinaryData::VU_meter_back_pngSize, 424, 196,
      false, 1 },
    { "back_a", BinaryData::back_a_png, BinaryData::back_a_pngSize, 2000, 1200, false, 1 },
    { "logo", BinaryData::logo_png, BinaryData::logo_pngSize, 2163, 472, true, 1 },
};

class EmbeddedPicture : public ::testing::TestWithParam<Picture>
{
};

INSTANTIATE_TEST_SUITE_P(Pictures, EmbeddedPicture, ::testing::ValuesIn(pictures),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

juce::Image fromCache(const char* data, int size)
{
    return juce::ImageCache::getFromMemory(data, size);
}
} // namespace

TEST_P(EmbeddedPicture, IsAnEightBitNonInterlacedPngOfItsColourType)
{
    const auto& p = GetParam();
    const auto* bytes = reinterpret_cast<const juce::uint8*>(p.data);
    ASSERT_GT(p.size, 33);
    EXPECT_EQ(juce::String::fromUTF8(p.data + 12, 4), "IHDR");
    EXPECT_EQ(bytes[24], 8);                  // bit depth
    EXPECT_EQ(bytes[25], p.hasAlpha ? 6 : 2); // RGBA or RGB
    EXPECT_EQ(bytes[28], 0);                  // not interlaced
}

TEST_P(EmbeddedPicture, DecodesThroughTheCacheAtItsSizeAndFrameLayout)
{
    const auto& p = GetParam();
    const auto image = fromCache(p.data, p.size);

    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), p.width);
    EXPECT_EQ(image.getHeight(), p.height);
    EXPECT_EQ(image.hasAlphaChannel(), p.hasAlpha);
    EXPECT_EQ(image.getHeight() % p.frames, 0);

    // A second fetch returns the cached picture, not a new decode.
    EXPECT_EQ(fromCache(p.data, p.size), image);
}

TEST(Artwork, FaderCapTravelsFromTheBottomToTheTop)
{
    const auto strip = fromCache(BinaryData::Ver_slider_png, BinaryData::Ver_slider_pngSize);
    const auto frameHeight = strip.getHeight() / 256;

    // The cap is the widest opaque thing in a frame: find the row where it is centred.
    const auto capRow = [&](int frame)
    {
        double weighted = 0.0, total = 0.0;
        for (int y = 0; y < frameHeight; ++y)
        {
            int opaque = 0;
            for (int x = 0; x < strip.getWidth(); ++x)
                opaque += strip.getPixelAt(x, frame * frameHeight + y).getAlpha() > 200 ? 1 : 0;
            if (opaque > strip.getWidth() / 2)
            {
                weighted += y;
                total += 1.0;
            }
        }
        return total > 0.0 ? weighted / total : -1.0;
    };

    const auto bottom = capRow(0), middle = capRow(128), top = capRow(255);
    EXPECT_GT(bottom, frameHeight * 0.75);
    EXPECT_LT(top, frameHeight * 0.25);
    EXPECT_LT(top, middle);
    EXPECT_LT(middle, bottom);
}

TEST(Artwork, KnobPointerSweepsTheRotarySliderArc)
{
    const auto strip = fromCache(BinaryData::Knob_mid_png, BinaryData::Knob_mid_pngSize);
    const int size = strip.getWidth();

    // The pointer is the ivory ink that is in frame k and not in the frame half a turn away.
    const auto pointerAt = [&](int frame)
    {
        const auto isBright = [](juce::Colour c)
        { return c.getAlpha() > 200 && c.getBrightness() > 0.88f && c.getSaturation() < 0.2f; };
        juce::Point<double> sum;
        int count = 0;
        const auto other = (frame + 128) % 256;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (isBright(strip.getPixelAt(x, frame * size + y))
                    && !isBright(strip.getPixelAt(x, other * size + y)))
                {
                    sum += { (double)x, (double)y };
                    ++count;
                }
        return count > 0 ? sum / (double)count : juce::Point<double>(-1.0, -1.0);
    };

    const auto minimum = pointerAt(0), top = pointerAt(127), maximum = pointerAt(255);

    // Minimum at lower left, maximum mirrored at lower right, straight up in the middle.
    EXPECT_LT(minimum.x, top.x - 10.0);
    EXPECT_GT(maximum.x, top.x + 10.0);
    EXPECT_NEAR(minimum.y, maximum.y, 1.5);
    EXPECT_NEAR(minimum.x + maximum.x, 2.0 * top.x, 2.0);

    // The slider's arc runs 144 degrees either side of straight up: the drop from the top to
    // either end, over half the spread, is (1 + cos 36) / sin 36.
    const auto ratio = (minimum.y - top.y) / ((maximum.x - minimum.x) * 0.5);
    EXPECT_NEAR(ratio,
                (1.0 + std::cos(juce::degreesToRadians(36.0)))
                    / std::sin(juce::degreesToRadians(36.0)),
                0.25);
}

namespace
{
// The VU meter at the editor's 3:2 proportions, large enough to measure angles on.
constexpr int meterWidth = 600;
constexpr int meterHeight = 400;

juce::Image needleStrip()
{
    return fromCache(BinaryData::vu_meter_png, BinaryData::vu_meter_pngSize);
}
juce::Image scalePicture()
{
    return fromCache(BinaryData::scale_vumeter_png, BinaryData::scale_vumeter_pngSize);
}

// The needle alone, as the meter draws it for a level.
juce::Image renderNeedle(double decibels)
{
    tessaly_gui::VUMeter meter;
    meter.setBounds(0, 0, meterWidth, meterHeight);
    meter.setImages(needleStrip(), flatImage(2, 2, {}), flatImage(2, 2, {}));
    meter.getMeterSlider().setValue(decibels, juce::dontSendNotification);
    return render(meter);
}

// The printed scale alone, where the meter draws it.
juce::Image renderScale()
{
    tessaly_gui::VUMeter meter;
    meter.setBounds(0, 0, meterWidth, meterHeight);
    meter.setImages(flatImage(2, 129, {}), scalePicture(), flatImage(2, 2, {}));
    return render(meter);
}

// A straight line through the needle's dark pixels (principal axis of their coverage).
struct Line
{
    juce::Point<double> centre, direction;
};

Line needleLine(const juce::Image& image)
{
    double sw = 0, sx = 0, sy = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            if (c.getAlpha() > 160 && c.getBrightness() < 0.2f)
            {
                sw += 1;
                sx += x;
                sy += y;
            }
        }
    const juce::Point<double> centre(sx / sw, sy / sw);
    double xx = 0, xy = 0, yy = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            if (c.getAlpha() > 160 && c.getBrightness() < 0.2f)
            {
                const auto dx = x - centre.x, dy = y - centre.y;
                xx += dx * dx;
                xy += dx * dy;
                yy += dy * dy;
            }
        }
    const auto angle = 0.5 * std::atan2(2.0 * xy, xx - yy);
    return { centre, { std::cos(angle), std::sin(angle) } };
}

juce::Point<double> intersection(const Line& a, const Line& b)
{
    const auto cross = a.direction.x * b.direction.y - a.direction.y * b.direction.x;
    const auto d = b.centre - a.centre;
    const auto t = (d.x * b.direction.y - d.y * b.direction.x) / cross;
    return a.centre + a.direction * t;
}

// Angle of a point seen from the pivot, clockwise from straight up, in degrees.
double bearing(juce::Point<double> pivot, juce::Point<double> p)
{
    return juce::radiansToDegrees(std::atan2(p.x - pivot.x, pivot.y - p.y));
}
} // namespace

TEST(Artwork, VUNeedlePointsAtThePrintedMarksForTheirLevels)
{
    const auto lowest = needleLine(renderNeedle(-20.0));
    const auto highest = needleLine(renderNeedle(3.0));
    const auto pivot = intersection(lowest, highest);
    const auto scale = renderScale();

    const auto isInk = [](juce::Colour c) { return c.getAlpha() > 90; };

    // The printed arc is the radius with the most ink around the pivot.
    std::map<int, int> inkAtRadius;
    for (int y = 0; y < meterHeight; ++y)
        for (int x = 0; x < meterWidth; ++x)
            if (isInk(scale.getPixelAt(x, y)))
                ++inkAtRadius[(int)std::lround(pivot.getDistanceFrom({ (double)x, (double)y }))];
    const auto arcRadius = std::max_element(inkAtRadius.begin(), inkAtRadius.end(),
                                            [](auto a, auto b) { return a.second < b.second; })
                               ->first;

    // Just inside the arc only the major marks are printed: collect them as bearing ranges.
    std::vector<juce::Range<double>> marks;
    for (int step = 0; step <= 1200; ++step)
    {
        const auto angle = -60.0 + step * 0.1;
        bool ink = false;
        for (int r = arcRadius - 11; r <= arcRadius - 6 && !ink; ++r)
        {
            const auto p = pivot.getPointOnCircumference((double)r, juce::degreesToRadians(angle));
            ink = isInk(scale.getPixelAt((int)std::lround(p.x), (int)std::lround(p.y)));
        }
        if (ink)
        {
            if (!marks.empty() && marks.back().getEnd() >= angle - 0.15)
                marks.back().setEnd(angle);
            else
                marks.push_back({ angle, angle });
        }
    }

    const double levels[] = { -20.0, -10.0, -7.0, -5.0, -3.0, 0.0, 3.0 };
    ASSERT_EQ(marks.size(), std::size(levels));

    for (size_t i = 0; i < std::size(levels); ++i)
    {
        const auto needle = needleLine(renderNeedle(levels[i]));
        const auto tip =
            needle.centre + needle.direction * (needle.direction.y < 0 ? 100.0 : -100.0);
        const auto angle = bearing(pivot, tip);
        EXPECT_GE(angle, marks[i].getStart() - 0.6) << levels[i] << " dB";
        EXPECT_LE(angle, marks[i].getEnd() + 0.6) << levels[i] << " dB";
    }
}
