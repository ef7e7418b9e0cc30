#include "Sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace fen::texgen {

namespace {

double Smooth(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Distance of a pixel centre from the image centre, in units of the half size.
double Radius(int x, int y, int w, int h) {
    const double dx = (x + 0.5 - w * 0.5) / (w * 0.5);
    const double dy = (y + 0.5 - h * 0.5) / (h * 0.5);
    return std::sqrt(dx * dx + dy * dy);
}

void Put(Image& image, int x, int y, double grey, double alpha) {
    std::uint8_t* p = image.At(x, y);
    p[0] = p[1] = p[2] = ToByte(grey);
    p[3] = ToByte(alpha);
}

// A value in [0, 1) for a lattice point, from integer hashing only, so it is the same on every machine.
double Lattice(int x, int y, unsigned seed) {
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return static_cast<double>(h >> 8) / static_cast<double>(1u << 24);
}

// Smooth value noise wrapping every `period` cells.
double Noise(double x, double y, int period, unsigned seed) {
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const double fx = Smooth(0.0, 1.0, x - x0);
    const double fy = Smooth(0.0, 1.0, y - y0);
    const auto at = [&](int i, int j) {
        return Lattice(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

}  // namespace

Image White(int size) {
    Image image(size, size);
    std::fill(image.rgba.begin(), image.rgba.end(), 255);
    return image;
}

Image SoftDot(int size) {
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double r = std::min(1.0, Radius(x, y, size, size));
            const double falloff = (1.0 - r * r) * (1.0 - r * r);
            Put(image, x, y, 1.0, falloff);
        }
    }
    return image;
}

Image Spark(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - w * 0.5) / (w * 0.5);
            const double dy = (y + 0.5 - h * 0.5) / (h * 0.5);
            // A thin hot core inside a wider glow, both thinning towards the tips and gone before the border, so
            // the billboard's rectangle never shows.
            const double along = std::max(0.0, 1.0 - (dx / 0.92) * (dx / 0.92));
            const double across = 1.0 - Smooth(0.6, 0.92, std::fabs(dy));
            const double core = std::exp(-(dy * dy) / 0.015) * along * along;
            const double glow = std::exp(-(dy * dy) / 0.12) * along * 0.45;
            Put(image, x, y, 1.0, std::min(1.0, core + glow * (1.0 - core)) * across);
        }
    }
    return image;
}

Image Ring(int size) {
    Image image(size, size);
    constexpr double kCentre = 0.74;
    constexpr double kHalfWidth = 0.12;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double d = std::fabs(Radius(x, y, size, size) - kCentre) / kHalfWidth;
            Put(image, x, y, 1.0, 1.0 - Smooth(0.35, 1.0, d));
        }
    }
    return image;
}

Image Smoke(int size, unsigned seed) {
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double cloud = 0.0;
            double weight = 0.5;
            int cells = 4;
            for (int octave = 0; octave < 4; ++octave) {
                const double scale = static_cast<double>(cells) / size;
                cloud += weight * Noise((x + 0.5) * scale, (y + 0.5) * scale, cells, seed + octave);
                weight *= 0.5;
                cells *= 2;
            }
            cloud /= 0.9375;  // the weights' sum
            const double r = Radius(x, y, size, size);
            // The puff's edge is pushed in and out by the cloud so it is not a clean circle.
            const double edge = 1.0 - Smooth(0.35 + 0.25 * cloud, 0.95, r);
            const double alpha = edge * (0.35 + 0.65 * cloud);
            Put(image, x, y, 0.82 + 0.18 * cloud, alpha);
        }
    }
    return image;
}

}  // namespace fen::texgen
