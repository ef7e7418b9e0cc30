#pragma once

#include <functional>
#include <vector>

#include "Image.h"

// Shapes drawn by signed distance (negative inside, in pixels), so every edge is smoothed over about one pixel the
// same way on every machine. Coordinates are in pixels with y down, (0, 0) the top left corner of the image.
namespace fen::atlasgen {

using texgen::Image;

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB with an alpha in 0..1.
Color Hex(unsigned rgb, double alpha = 1.0);
Color Mix(const Color& a, const Color& b, double t);
Color Shade(const Color& c, double factor);  // factor above 1 lightens toward white, below 1 darkens

struct Vec {
    double x = 0, y = 0;
};

using Sdf = std::function<double(double x, double y)>;
using PaintFn = std::function<Color(double x, double y)>;

Sdf Circle(double cx, double cy, double r);
Sdf Ellipse(double cx, double cy, double rx, double ry);
Sdf Box(double x0, double y0, double x1, double y1, double radius = 0);
Sdf Segment(Vec a, Vec b, double halfWidth);
Sdf Polygon(std::vector<Vec> points);
Sdf Ring(double cx, double cy, double r, double halfWidth);
Sdf Union(Sdf a, Sdf b);
Sdf Intersect(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);
Sdf Grow(Sdf a, double by);  // the shape widened by `by` pixels (narrowed when negative)
// The shape turned by `degrees` about (cx, cy), clockwise on screen.
Sdf Rotate(Sdf a, double cx, double cy, double degrees);

PaintFn Solid(Color c);
PaintFn Vertical(double y0, Color top, double y1, Color bottom);
PaintFn Radial(double cx, double cy, double r, Color inner, Color outer);  // in eight even bands

// Straight-alpha "over" of the shape's coverage in the paint's colour.
void Fill(Image& image, const Sdf& shape, const PaintFn& paint);
void Fill(Image& image, const Sdf& shape, Color color);
// The shape with an outline of `width` pixels around it, the house style of every sprite.
void Outlined(Image& image, const Sdf& shape, const PaintFn& paint, double width = 2.0);
void Outlined(Image& image, const Sdf& shape, Color color, double width = 2.0);

// Straight-alpha "over" of `src` onto `dst` with its top left at (ox, oy).
void Over(Image& dst, const Image& src, int ox, int oy);

// A five-pointed star's outline points, the first point up.
std::vector<Vec> StarPoints(double cx, double cy, double outer, double inner);

// The dark outline colour every sprite shares.
Color Ink();

}  // namespace fen::atlasgen
