/*
 * Turns shapes given as distance functions into blended pixels. Small shapes are built first and
 * combined or moved by wrapping one function in another, and nothing is drawn until Fill samples
 * the result at pixel centres. Fill asks the shape how much of a pixel is covered and the paint
 * for its colour, then blends that over what the image already holds, so later calls lie on top of
 * earlier ones. The shape functions must not report more than the true distance, because Fill
 * skips whole blocks on the strength of it.
 */
#include "Paint.h"

#include <algorithm>
#include <cmath>

namespace fen::atlasgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

double Length(double x, double y) {
    return std::sqrt(x * x + y * y);
}

// Projects p onto the line through a and b and clamps the foot to the segment. With a (0, 0), b
// (10, 0) and p (13, 4), t is 1.3 clamped to 1, leaving the offset (3, 4) and distance 5. A
// segment of no length takes t = 0, which measures to a instead of dividing by zero.
double SegmentDistance(Vec p, Vec a, Vec b) {
    const double bax = b.x - a.x;
    const double bay = b.y - a.y;
    const double lengthSquared = bax * bax + bay * bay;
    const double t =
        lengthSquared > 0 ? std::clamp(((p.x - a.x) * bax + (p.y - a.y) * bay) / lengthSquared, 0.0, 1.0) : 0.0;
    return Length(p.x - a.x - bax * t, p.y - a.y - bay * t);
}

}  // namespace

Color Hex(unsigned rgb, double alpha) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, alpha};
}

Color Mix(const Color& a, const Color& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A factor of 1.3 goes 30% of the way to white and 2 or more gives plain white, while 0.7 scales
// the channels down. The white target carries c's own alpha, so transparency stays the same on
// both paths.
Color Shade(const Color& c, double factor) {
    if (factor >= 1.0)
        return Mix(c, Color{1, 1, 1, c.a}, std::min(1.0, factor - 1.0));
    return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

Color Ink() {
    return Hex(0x181e2c);
}

Sdf Circle(double cx, double cy, double r) {
    return [=](double x, double y) { return Length(x - cx, y - cy) - r; };
}

// Measures in a space where the ellipse is a unit circle, then scales back by the smaller radius.
// That is a lower bound, not the exact distance: with radii 20 and 10, a point 10 pixels beyond
// the long end gives (1.5 - 1) * 10 = 5. Scaling by the larger radius would overstate distances
// and break the block test in Fill. Both radii must be above zero.
Sdf Ellipse(double cx, double cy, double rx, double ry) {
    return [=](double x, double y) { return (Length((x - cx) / rx, (y - cy) / ry) - 1.0) * std::min(rx, ry); };
}

// The half extents are shrunk by the radius, which is taken off again at the end, so the outer
// size stays as given and the corners are rounded. For a 10 by 10 box with radius 2 the corner
// point gives sqrt(8) - 2 = 0.83, just outside. The radius should be at most half the shorter
// side.
Sdf Box(double x0, double y0, double x1, double y1, double radius) {
    const double cx = (x0 + x1) * 0.5;
    const double cy = (y0 + y1) * 0.5;
    const double hx = (x1 - x0) * 0.5 - radius;
    const double hy = (y1 - y0) * 0.5 - radius;
    return [=](double x, double y) {
        const double qx = std::abs(x - cx) - hx;
        const double qy = std::abs(y - cy) - hy;
        return Length(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
    };
}

Sdf Segment(Vec a, Vec b, double halfWidth) {
    return [=](double x, double y) { return SegmentDistance({x, y}, a, b) - halfWidth; };
}

Sdf Polygon(std::vector<Vec> points) {
    return [points = std::move(points)](double x, double y) {
        double nearest = 1e9;
        bool inside = false;
        // j trails i and starts at the last point, which closes the outline. With no points the
        // loop never runs and the distance stays at 1e9, so nothing is drawn.
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Vec& a = points[i];
            const Vec& b = points[j];
            nearest = std::min(nearest, SegmentDistance({x, y}, a, b));
            // Even-odd test: each edge crossed to the right of the point flips the side. Comparing
            // with > on both ends counts a shared corner once and passes over level edges, so the
            // division never meets b.y equal to a.y.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside ? -nearest : nearest;
    };
}

Sdf Ring(double cx, double cy, double r, double halfWidth) {
    return [=](double x, double y) { return std::abs(Length(x - cx, y - cy) - r) - halfWidth; };
}

Sdf Union(Sdf a, Sdf b) {
    return [=](double x, double y) { return std::min(a(x, y), b(x, y)); };
}

Sdf Intersect(Sdf a, Sdf b) {
    return [=](double x, double y) { return std::max(a(x, y), b(x, y)); };
}

// Negating b swaps its inside and outside, so the maximum keeps what is in a and not in b.
Sdf Subtract(Sdf a, Sdf b) {
    return [=](double x, double y) { return std::max(a(x, y), -b(x, y)); };
}

Sdf Grow(Sdf a, double by) {
    return [=](double x, double y) { return a(x, y) - by; };
}

// Turns the sampled point backwards instead of the shape, hence the negated angle. At 90 degrees
// about the origin, the point (0, 10) looks up (10, 0), so what lay to the right shows up below.
Sdf Rotate(Sdf a, double cx, double cy, double degrees) {
    const double c = std::cos(-degrees * kPi / 180.0);
    const double s = std::sin(-degrees * kPi / 180.0);
    return [=](double x, double y) {
        const double dx = x - cx;
        const double dy = y - cy;
        return a(cx + dx * c - dy * s, cy + dx * s + dy * c);
    };
}

PaintFn Solid(Color c) {
    return [=](double, double) { return c; };
}

// y0 and y1 must differ, since their difference is the divisor. Beyond either end the colour stays
// that of the end.
PaintFn Vertical(double y0, Color top, double y1, Color bottom) {
    return [=](double, double y) { return Mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0, 1.0)); };
}

PaintFn Radial(double cx, double cy, double r, Color inner, Color outer) {
    // In even bands: the flat look of the kit, and a texture the PNG writer packs small.
    constexpr double kBands = 8.0;
    return [=](double x, double y) {
        const double t = std::clamp(Length(x - cx, y - cy) / r, 0.0, 1.0);
        // Rounds t to the nearest eighth: 0.3 becomes floor(2.9) / 8 = 0.25.
        return Mix(inner, outer, std::min(1.0, std::floor(t * kBands + 0.5) / kBands));
    };
}

void Fill(Image& image, const Sdf& shape, const PaintFn& paint) {
    // Every distance here is at most the true one, so a block whose centre lies farther out than its half diagonal
    // holds no covered pixel.
    constexpr int kBlock = 8;
    // Coverage begins half a pixel outside the edge, and 0.7072 is just above half the square root
    // of two, so the reach errs on the side of drawing.
    const double reach = 0.5 + kBlock * 0.7072;
    for (int by = 0; by < image.height; by += kBlock) {
        for (int bx = 0; bx < image.width; bx += kBlock) {
            if (shape(bx + kBlock * 0.5, by + kBlock * 0.5) > reach)
                continue;
            for (int y = by; y < std::min(by + kBlock, image.height); ++y) {
                for (int x = bx; x < std::min(bx + kBlock, image.width); ++x) {
                    const double px = x + 0.5;
                    const double py = y + 0.5;
                    // An edge through the pixel centre covers half of it; half a pixel further in
                    // covers it fully, half a pixel out not at all.
                    const double coverage = std::clamp(0.5 - shape(px, py), 0.0, 1.0);
                    if (coverage <= 0.0)
                        continue;
                    const Color c = paint(px, py);
                    const double sa = std::clamp(c.a, 0.0, 1.0) * coverage;
                    std::uint8_t* d = image.At(x, y);
                    const double da = d[3] / 255.0;
                    // Colours are stored without alpha multiplied in, so the weighted sum is
                    // divided by the new alpha. Half-covered white on an empty pixel stays white
                    // at alpha 0.5 instead of turning grey.
                    const double outA = sa + da * (1.0 - sa);
                    if (outA <= 0.0)
                        continue;
                    const double src[3] = {c.r, c.g, c.b};
                    for (int i = 0; i < 3; ++i)
                        d[i] = texgen::ToByte((src[i] * sa + d[i] / 255.0 * da * (1.0 - sa)) / outA);
                    d[3] = texgen::ToByte(outA);
                }
            }
        }
    }
}

void Fill(Image& image, const Sdf& shape, Color color) {
    Fill(image, shape, Solid(color));
}

// The ink goes down first over the grown shape and the paint then covers the middle, leaving a rim
// of the given width. Where the paint is translucent, the ink shows through.
void Outlined(Image& image, const Sdf& shape, const PaintFn& paint, double width) {
    Fill(image, Grow(shape, width), Ink());
    Fill(image, shape, paint);
}

void Outlined(Image& image, const Sdf& shape, Color color, double width) {
    Outlined(image, shape, Solid(color), width);
}

// Source pixels that land outside dst are skipped, so offsets may be negative or run past the
// edge.
void Over(Image& dst, const Image& src, int ox, int oy) {
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            const int tx = ox + x;
            const int ty = oy + y;
            if (tx < 0 || ty < 0 || tx >= dst.width || ty >= dst.height)
                continue;
            const std::uint8_t* s = src.At(x, y);
            std::uint8_t* d = dst.At(tx, ty);
            const double sa = s[3] / 255.0;
            const double da = d[3] / 255.0;
            const double outA = sa + da * (1.0 - sa);
            if (outA <= 0.0)
                continue;
            for (int c = 0; c < 3; ++c)
                d[c] = texgen::ToByte((s[c] / 255.0 * sa + d[c] / 255.0 * da * (1.0 - sa)) / outA);
            d[3] = texgen::ToByte(outA);
        }
    }
}

std::vector<Vec> StarPoints(double cx, double cy, double outer, double inner) {
    std::vector<Vec> points;
    for (int i = 0; i < 10; ++i) {
        // Steps of 36 degrees from straight up, which is -90 degrees with y down; even points take
        // the outer radius and odd ones the inner.
        const double angle = -kPi / 2 + i * kPi / 5;
        const double r = i % 2 == 0 ? outer : inner;
        points.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
    }
    return points;
}

}  // namespace fen::atlasgen
