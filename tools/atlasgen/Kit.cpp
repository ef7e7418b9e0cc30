// The generic kit the screens are dressed with: frames, buttons, gauges, marks and currency icons.
#include <cmath>

#include "Recipes.h"

namespace fen::atlasgen {

namespace {

// Returned as double so that halves stay exact: a width of 65 gives a centre of 32.5, where
// whole-number division would give 32.
double W(const DrawInput& in) {
    return in.desc.width;
}
double H(const DrawInput& in) {
    return in.desc.height;
}

// A nine-slice frame: an outlined rim around a fill lit from the top.
Image Frame(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    const Color fill = ColorValue(in.desc, "color", Hex(0x2c3a56));
    const Color rim = ColorValue(in.desc, "edge", Hex(0xc9a25a));
    const double r = IntValue(in.desc, "radius", 14);
    const double w = W(in);
    const double h = H(in);
    // Each box is painted over the one before, so only its edge stays visible: a dark line to 2.5
    // pixels, the rim to 6.5, a dark line to 8, then the fill. Change the insets together, or a
    // band disappears.
    Fill(image, Box(0, 0, w, h, r), Ink());
    Fill(image, Box(2.5, 2.5, w - 2.5, h - 2.5, r - 2), Vertical(0, Shade(rim, 1.25), h, Shade(rim, 0.75)));
    // The inner corners shrink with their inset and stop at 2. Radius 14 gives 8 here and 6 below;
    // radius 5 would give a negative value without the limit.
    Fill(image, Box(6.5, 6.5, w - 6.5, h - 6.5, std::max(2.0, r - 6)), Ink());
    Fill(image, Box(8, 8, w - 8, h - 8, std::max(2.0, r - 8)), Vertical(8, Shade(fill, 1.12), h - 8, fill));
    return image;
}

// A raised button face: light at the top, a darker lip at the bottom.
Image Button(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    const Color c = ColorValue(in.desc, "color", Hex(0x3a78d8));
    const double w = W(in);
    const double h = H(in);
    const double r = IntValue(in.desc, "radius", 16);
    Fill(image, Box(0, 0, w, h, r), Ink());
    Fill(image, Box(2.5, 2.5, w - 2.5, h - 2.5, r - 2), Shade(c, 0.6));
    // The face ends at h - 7 and the darker box under it at h - 2.5, which leaves a lip of 4.5
    // pixels. At height 64 the face ends at 57 and the lip at 61.5.
    Fill(image, Box(2.5, 2.5, w - 2.5, h - 7, r - 2), Vertical(2, Shade(c, 1.3), h - 7, Shade(c, 0.92)));
    // A faint sheen over the upper part, from y 5 to 36 percent of the height: about 23 on a
    // button 64 tall.
    Fill(image, Box(8, 5, w - 8, h * 0.36, r * 0.5), Color{1, 1, 1, 0.22});
    return image;
}

Image Close(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    const double w = W(in);
    const double c = w / 2;
    // All measures come from the width, so the sprite should be square. The radius leaves 3 pixels
    // at the sides, the width given for the outline.
    Outlined(image, Circle(c, c, w / 2 - 3), Vertical(0, Hex(0xf06a5a), w, Hex(0xb02a26)), 3);
    const double a = w * 0.3;
    const double t = w * 0.07;
    Fill(image, Union(Segment({a, a}, {w - a, w - a}, t), Segment({w - a, a}, {a, w - a}, t)), Hex(0xfff4e8));
    return image;
}

Image GaugeBack(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    const double w = W(in);
    const double h = H(in);
    // A radius of half the height makes the ends full half circles. The inner box is 3 pixels
    // smaller all round, radius included, so the dark border keeps an even width: at height 24 the
    // radii are 12 and 9. The height has to be more than 6.
    Fill(image, Box(0, 0, w, h, h / 2), Ink());
    Fill(image, Box(3, 3, w - 3, h - 3, h / 2 - 3), Vertical(3, Hex(0x0d111b), h - 3, Hex(0x2a3144)));
    return image;
}

// A gauge fill; white unless given a colour, so a widget colour can tint it.
Image GaugeFill(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    const Color c = ColorValue(in.desc, "color", Hex(0xffffff));
    const double w = W(in);
    const double h = H(in);
    Fill(image, Box(0, 0, w, h, h / 2), Vertical(0, Shade(c, 1.35), h, Shade(c, 0.7)));
    // The sheen is measured from the height at both ends, so it keeps its distance from the round
    // ends however long the bar is. At height 20 it starts 7 pixels in and runs from y 3.6 to 8.4.
    Fill(image, Box(h * 0.35, h * 0.18, w - h * 0.35, h * 0.42, h * 0.12), Color{1, 1, 1, 0.35});
    return image;
}

Image Star(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    const double w = W(in);
    const bool on = IntValue(in.desc, "on", 1) != 0;
    // Lit and unlit stars share this outline, so swapping the two sprites does not move the edge.
    // The on state adds a paler, smaller star.
    const Sdf star = Polygon(StarPoints(w / 2, w * 0.54, w * 0.46, w * 0.2));
    if (on)
        Outlined(image, star, Vertical(0, Hex(0xfff27a), w, Hex(0xf0a020)), 3);
    else
        Outlined(image, star, Vertical(0, Hex(0x6c7284), w, Hex(0x3c4152)), 3);
    if (on)
        Fill(image, Polygon(StarPoints(w / 2, w * 0.5, w * 0.2, w * 0.09)), Color{1, 1, 1, 0.55});
    return image;
}

Image Lock(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    const double w = W(in);
    // The shackle is built by hand in two steps: a ring grown by 3 pixels for the dark outline,
    // then the metal ring on top.
    Fill(image, Grow(Ring(w / 2, w * 0.4, w * 0.2, w * 0.06), 3), Ink());
    Fill(image, Intersect(Ring(w / 2, w * 0.4, w * 0.2, w * 0.06), Box(0, 0, w, w * 0.6)), Hex(0xb8bfcc));
    // Has to follow the shackle, since the body hides the lower half of the ring and the cut at
    // 0.6 of the width.
    Outlined(image, Box(w * 0.2, w * 0.45, w * 0.8, w * 0.9, w * 0.08),
             Vertical(w * 0.45, Hex(0xf6c544), w * 0.9, Hex(0xc98a1c)), 3);
    Fill(image, Union(Circle(w / 2, w * 0.62, w * 0.07), Box(w * 0.47, w * 0.62, w * 0.53, w * 0.78, 1)), Ink());
    return image;
}

// The tutorial pointer, aimed at the top right corner, so the placements' rotations -45 and 135 aim it level.
Image Arrow(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    const double w = W(in);
    const double c = w / 2;
    const Sdf up = Polygon({{c, w * 0.06},
                            {w * 0.86, w * 0.46},
                            {c + w * 0.13, w * 0.46},
                            {c + w * 0.13, w * 0.94},
                            {c - w * 0.13, w * 0.94},
                            {c - w * 0.13, w * 0.46},
                            {w * 0.14, w * 0.46}});
    // The arrow is drawn pointing up, symmetrical about the middle, and then turned about the
    // centre. The gradient is applied after the turn and so stays vertical.
    const Sdf arrow = Rotate(up, c, c, 45);
    Outlined(image, arrow, Vertical(0, Hex(0xfff27a), w, Hex(0xff9a1a)), 4);
    return image;
}

Image White(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    // Fills all four channels, alpha included, so the result is opaque white.
    std::fill(image.rgba.begin(), image.rgba.end(), 255);
    return image;
}

// A dark rounded back for text; "alpha" in percent (82 unless given), 100 for a back nothing shows through.
Image Toast(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    const double r = IntValue(in.desc, "radius", 16);
    // Dividing by 100.0 keeps the fraction; with a whole 100 the usual 82 would become 0.
    const double alpha = IntValue(in.desc, "alpha", 82) / 100.0;
    Fill(image, Box(0, 0, W(in), H(in), r), Color{0.05, 0.07, 0.11, alpha});
    return image;
}

// A marker frame: a white rounded rim with a soft halo, clear inside, tinted by the sprite's colour.
Image Rim(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    const double r = IntValue(in.desc, "radius", 14);
    const double w = W(in);
    const double h = H(in);
    // The hole both layers leave free. Its corner radius follows the outer one but never drops
    // below 2.
    const Sdf inside = Box(9, 9, w - 9, h - 9, std::max(2.0, r - 8));
    Fill(image, Subtract(Box(0, 0, w, h, r), inside), Color{1, 1, 1, 0.4});
    // The solid layer starts 2 pixels in and stops 1.5 before the hole, so it covers 2 to 7.5
    // pixels from the edge. The fainter layer stays visible as a halo on both sides, from 0 to 2
    // and from 7.5 to 9.
    Fill(image, Subtract(Box(2, 2, w - 2, h - 2, r - 1), Grow(inside, 1.5)), Color{1, 1, 1, 1});
    return image;
}

Image Glow(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    const double w = W(in);
    // The disc fades to zero exactly at its radius, so neither a circle nor the square of the
    // sprite shows.
    Fill(image, Circle(w / 2, w / 2, w / 2), Radial(w / 2, w / 2, w / 2, Color{1, 1, 1, 0.95}, Color{1, 1, 1, 0}));
    for (int i = 0; i < 8; ++i) {
        // Eight rays, an eighth of a turn apart. For i = 2 the angle is a quarter turn and the ray
        // ends at 0.96 of the width, straight below the centre. Each fades out where its segment
        // ends, so no tip is visible.
        const double angle = i * 3.14159265358979323846 / 4;
        const Sdf ray = Segment({w / 2, w / 2},
                                {w / 2 + std::cos(angle) * w * 0.46, w / 2 + std::sin(angle) * w * 0.46}, w * 0.015);
        Fill(image, ray, Radial(w / 2, w / 2, w * 0.46, Color{1, 1, 1, 0.5}, Color{1, 1, 1, 0}));
    }
    return image;
}

}  // namespace

// Shared with the item pictures: a gold coin, a cut gem and an honor medal centred in a square of side s.
void CoinAt(Image& image, double cx, double cy, double r) {
    // The outline is 12 percent of the radius but at least 1.5 pixels; the floor takes over below
    // a radius of 12.5, so small coins keep a visible edge.
    Outlined(image, Circle(cx, cy, r), Vertical(cy - r, Hex(0xffe27a), cy + r, Hex(0xd8901c)), std::max(1.5, r * 0.12));
    Fill(image, Ring(cx, cy, r * 0.68, r * 0.07), Hex(0xb8700e));
    Fill(image, Box(cx - r * 0.12, cy - r * 0.4, cx + r * 0.12, cy + r * 0.4, r * 0.06), Hex(0xfff3c0));
}

void GemAt(Image& image, double cx, double cy, double r, Color c) {
    // Widest at 0.2 r above the centre, with the point a full r below it and the flat top only 0.7
    // r above, so the gem hangs a little low around (cx, cy).
    const Sdf gem = Polygon({{cx - r * 0.55, cy - r * 0.7},
                             {cx + r * 0.55, cy - r * 0.7},
                             {cx + r, cy - r * 0.2},
                             {cx, cy + r},
                             {cx - r, cy - r * 0.2}});
    Outlined(image, gem, Vertical(cy - r, Shade(c, 1.4), cy + r, Shade(c, 0.7)), std::max(1.5, r * 0.12));
    // The facets are see-through white, so they work on any gem colour. This one reuses two
    // corners of the outline and must follow if those move.
    Fill(image, Polygon({{cx - r * 0.55, cy - r * 0.7}, {cx, cy - r * 0.2}, {cx - r, cy - r * 0.2}}),
         Color{1, 1, 1, 0.4});
    Fill(image, Polygon({{cx - r * 0.35, cy - r * 0.2}, {cx + r * 0.35, cy - r * 0.2}, {cx, cy + r * 0.8}}),
         Color{1, 1, 1, 0.18});
}

void MedalAt(Image& image, double cx, double cy, double r) {
    // The ribbons are mirror images that cross above the disc, the second over the first. Both end
    // at cy, and the disc painted next starts at cy - 0.25 r and hides those ends.
    Outlined(image, Polygon({{cx - r * 0.6, cy - r}, {cx - r * 0.1, cy - r}, {cx + r * 0.25, cy}, {cx - r * 0.25, cy}}),
             Hex(0xc83a3a), r * 0.1);
    Outlined(image, Polygon({{cx + r * 0.6, cy - r}, {cx + r * 0.1, cy - r}, {cx - r * 0.25, cy}, {cx + r * 0.25, cy}}),
             Hex(0x3a5ec8), r * 0.1);
    Outlined(image, Circle(cx, cy + r * 0.35, r * 0.6), Vertical(cy - r * 0.25, Hex(0xf2f4fa), cy + r, Hex(0x9aa4bc)),
             r * 0.1);
    Fill(image, Polygon(StarPoints(cx, cy + r * 0.38, r * 0.4, r * 0.17)), Hex(0xf0b030));
}

namespace {

Image Coin(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    // A radius of 0.44 of the width leaves room for the outline: 12 percent more makes about
    // 0.493, still inside the half width.
    CoinAt(image, W(in) / 2, H(in) / 2, W(in) * 0.44);
    return image;
}

Image GemIcon(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    GemAt(image, W(in) / 2, H(in) / 2, W(in) * 0.44, ColorValue(in.desc, "color", Hex(0x3cc8f0)));
    return image;
}

Image Honor(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    MedalAt(image, W(in) / 2, H(in) * 0.48, W(in) * 0.46);
    return image;
}

// The settings marks, light on dark outlines so they read on the popup's frame and on a coloured button face.
const Color kMark = Hex(0xfff4e8);

Image Note(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    const double w = W(in);
    const Sdf heads =
        Union(Ellipse(w * 0.3, w * 0.72, w * 0.13, w * 0.1), Ellipse(w * 0.7, w * 0.64, w * 0.13, w * 0.1));
    // Each stem ends at the height of its head's centre, and its right edge matches the head's:
    // 0.3 + 0.13 = 0.43 and 0.7 + 0.13 = 0.83. Moving a head means moving its stem and the beam.
    const Sdf stems = Union(Box(w * 0.37, w * 0.22, w * 0.43, w * 0.72), Box(w * 0.77, w * 0.14, w * 0.83, w * 0.64));
    const Sdf beam = Polygon({{w * 0.37, w * 0.22}, {w * 0.83, w * 0.14}, {w * 0.83, w * 0.27}, {w * 0.37, w * 0.35}});
    // The parts are joined before outlining; outlined one by one, dark lines would run across the
    // joints.
    Outlined(image, Union(heads, Union(stems, beam)), Vertical(0, kMark, w, Shade(kMark, 0.8)), 3);
    return image;
}

Image Speaker(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    const double w = W(in);
    const double c = w / 2;
    const Sdf body = Polygon({{w * 0.1, w * 0.38},
                              {w * 0.26, w * 0.38},
                              {w * 0.48, w * 0.18},
                              {w * 0.48, w * 0.82},
                              {w * 0.26, w * 0.62},
                              {w * 0.1, w * 0.62}});
    // The sound waves: two arcs opening to the right of the cone.
    const Sdf right = Polygon({{w * 0.5, c}, {w * 1.2, c - w * 0.6}, {w * 1.2, c + w * 0.6}});
    const Sdf waves =
        Intersect(Union(Ring(w * 0.46, c, w * 0.2, w * 0.045), Ring(w * 0.46, c, w * 0.36, w * 0.045)), right);
    Outlined(image, Union(body, waves), Vertical(0, kMark, w, Shade(kMark, 0.8)), 3);
    return image;
}

Image Play(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    const double w = W(in);
    // The centroid of the triangle sits at the middle, so it looks centred rather than leaning left.
    const Sdf play = Polygon({{w * 0.3, w * 0.18}, {w * 0.84, w * 0.5}, {w * 0.3, w * 0.82}});
    // Growing moves every side out by 0.04 w, so the left edge ends at 0.26 w. Change the corners
    // above with that in mind.
    Outlined(image, Grow(play, w * 0.04), Vertical(0, kMark, w, Shade(kMark, 0.8)), 3);
    return image;
}

// A power mark: a ring broken at the top with a bar through the gap.
Image Power(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    const double w = W(in);
    const double c = w / 2;
    // The wedge starts at the ring's centre and opens upwards to y -w, far above the sprite, so it
    // cuts through the full thickness of the ring at the top only.
    const Sdf gap = Polygon({{c, c + w * 0.04}, {c - w * 0.32, -w}, {c + w * 0.32, -w}});
    const Sdf ring = Subtract(Ring(c, c + w * 0.04, w * 0.3, w * 0.06), gap);
    const Sdf bar = Segment({c, w * 0.1}, {c, w * 0.48}, w * 0.06);
    Outlined(image, Union(ring, bar), Vertical(0, kMark, w, Shade(kMark, 0.8)), 3);
    return image;
}

}  // namespace

// The keys are the "draw" words of the description, so renaming one breaks the sprites that use
// it.
void AddKitRecipes(std::map<std::string, Recipe>& recipes) {
    recipes["frame"] = Frame;
    recipes["button"] = Button;
    recipes["close"] = Close;
    recipes["gauge_back"] = GaugeBack;
    recipes["gauge_fill"] = GaugeFill;
    recipes["star"] = Star;
    recipes["lock"] = Lock;
    recipes["arrow"] = Arrow;
    recipes["white"] = White;
    recipes["toast"] = Toast;
    recipes["glow"] = Glow;
    recipes["rim"] = Rim;
    recipes["coin"] = Coin;
    recipes["gem"] = GemIcon;
    recipes["honor"] = Honor;
    recipes["note"] = Note;
    recipes["speaker"] = Speaker;
    recipes["play"] = Play;
    recipes["power"] = Power;
}

}  // namespace fen::atlasgen
