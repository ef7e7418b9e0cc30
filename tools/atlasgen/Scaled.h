#pragma once

#include <algorithm>
#include <vector>

#include "Paint.h"

namespace fen::atlasgen {

// Drawing on a 128-unit square scaled to the sprite, so a recipe reads the same at any size.
struct Scaled {
    Image& image;
    double s;
    Sdf Circle(double x, double y, double r) const { return atlasgen::Circle(x * s, y * s, r * s); }
    Sdf Ellipse(double x, double y, double rx, double ry) const {
        return atlasgen::Ellipse(x * s, y * s, rx * s, ry * s);
    }
    Sdf Box(double x0, double y0, double x1, double y1, double r = 0) const {
        return atlasgen::Box(x0 * s, y0 * s, x1 * s, y1 * s, r * s);
    }
    Sdf Line(double x0, double y0, double x1, double y1, double w) const {
        return Segment({x0 * s, y0 * s}, {x1 * s, y1 * s}, w * s);
    }
    Sdf Poly(std::vector<Vec> points) const {
        for (Vec& p : points)
            p = {p.x * s, p.y * s};
        return Polygon(std::move(points));
    }
    Sdf Ring(double x, double y, double r, double w) const { return atlasgen::Ring(x * s, y * s, r * s, w * s); }
    Sdf Turn(Sdf a, double cx, double cy, double degrees) const {
        return Rotate(std::move(a), cx * s, cy * s, degrees);
    }
    PaintFn Down(double y0, Color top, double y1, Color bottom) const { return Vertical(y0 * s, top, y1 * s, bottom); }
    // Outlined in the house ink: about 2 px at portrait size, never thicker than 3.5 px on the big pictures.
    void Ink(const Sdf& shape, Color c) const { Outlined(image, shape, c, std::clamp(2.2 * s, 1.5, 3.5)); }
    void Ink(const Sdf& shape, const PaintFn& c) const { Outlined(image, shape, c, std::clamp(2.2 * s, 1.5, 3.5)); }
    // Outlined `width` units wide.
    void Ink(const Sdf& shape, Color c, double width) const { Outlined(image, shape, c, std::max(1.0, width * s)); }
    void Ink(const Sdf& shape, const PaintFn& c, double width) const {
        Outlined(image, shape, c, std::max(1.0, width * s));
    }
    void Flat(const Sdf& shape, Color c) const { Fill(image, shape, c); }
    void Flat(const Sdf& shape, const PaintFn& c) const { Fill(image, shape, c); }
};

}  // namespace fen::atlasgen
