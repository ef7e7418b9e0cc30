// The story and tutorial pictures and the map thumbnails: flat layered scenes drawn on a 128-unit-wide frame.
#include <cmath>

#include "Recipes.h"
#include "Scaled.h"

namespace fen::atlasgen {

namespace {

const Color kSail = Hex(0x1c1c24);
const Color kStone = Hex(0x9a94a0);
const Color kWood = Hex(0x7a4a24);

// The box ends one unit below y1 while the gradient ends at y1, so sea or land drawn next from y1
// overlaps the sky instead of merely touching it.
void Sky(const Scaled& f, Color top, Color bottom, double y1) {
    f.Flat(f.Box(0, 0, 128, y1 + 1), f.Down(0, top, y1, bottom));
}

// The water runs to y 100, past the 72 units of a story picture, but its gradient is finished at
// 72. Whatever stands in front of the water has to be drawn after this call.
void Sea(const Scaled& f, double y, Color c) {
    f.Flat(f.Box(0, y, 128, 100), f.Down(y, Shade(c, 1.15), 72, Shade(c, 0.7)));
    // Seven short strokes in three rows, spread by remainders so that the pattern is the same on
    // every run. For i = 4 the stroke starts at x 82 and y + 12; the last one runs from 120 to
    // 128, the right edge.
    for (int i = 0; i < 7; ++i) {
        const double x = 6 + i * 19 + (i % 2) * 7;
        const double wy = y + 5 + (i % 3) * 7;
        f.Flat(f.Line(x, wy, x + 8, wy, 0.5), Color{1, 1, 1, 0.35});
    }
}

// The halo goes first and the disc on top of it. It reaches 2.4 times the radius, so r = 10 glows
// out to 24, and fades to alpha 0 in the same colour. Radial takes pixels, not units, which is why
// its arguments are multiplied by f.s by hand.
void Sun(const Scaled& f, double x, double y, double r, Color c) {
    f.Flat(f.Circle(x, y, r * 2.4),
           Radial(x * f.s, y * f.s, r * 2.4 * f.s, Color{c.r, c.g, c.b, 0.45}, Color{c.r, c.g, c.b, 0}));
    f.Flat(f.Circle(x, y, r), c);
}

// A castle standing on baseY, its left edge at x, `k` times the base size.
void Castle(const Scaled& f, double x, double baseY, double k, Color stone, Color flag) {
    // Takes castle coordinates, with y counted upward from the ground, and flips them to the
    // picture's downward y. With x 16, baseY 54 and k 1, box(0, 0, 9, 24) covers x 16 to 25 and y
    // 30 to 54.
    const auto box = [&](double x0, double y0, double x1, double y1) {
        return f.Box(x + x0 * k, baseY - y1 * k, x + x1 * k, baseY - y0 * k);
    };
    // Wall, battlements, towers and keep are drawn in this order because they overlap: the towers
    // cover the wall's ends and the keep its middle. These outlines use the standard ink width,
    // which k does not change, so a small castle has relatively heavier lines.
    f.Ink(box(4, 0, 36, 14), Shade(stone, 0.9));
    for (int i = 0; i < 4; ++i)
        f.Ink(box(6 + i * 8, 14, 10 + i * 8, 17), Shade(stone, 0.9));
    f.Ink(box(0, 0, 9, 24), stone);
    f.Ink(box(31, 0, 40, 24), stone);
    f.Ink(box(14, 0, 26, 32), Shade(stone, 1.1));
    f.Ink(f.Poly({{x + 12 * k, baseY - 32 * k}, {x + 20 * k, baseY - 42 * k}, {x + 28 * k, baseY - 32 * k}}),
          Hex(0x3a4a8a));
    // The pole ends 50 * k above baseY, so a castle on 54 at k 1 reaches y 4. Line widths are in
    // picture units, so this one is multiplied by k to shrink with the castle.
    f.Flat(f.Line(x + 20 * k, baseY - 42 * k, x + 20 * k, baseY - 50 * k, 0.35 * k), Ink());
    f.Flat(f.Poly({{x + 20 * k, baseY - 50 * k}, {x + 27 * k, baseY - 48 * k}, {x + 20 * k, baseY - 46 * k}}), flag);
    f.Flat(box(17, 0, 23, 7), Hex(0x2a2026));
    f.Flat(box(18, 20, 22, 25), Hex(0xffd880));
}

// (x, y) is the middle of the deck: the hull hangs 4 * k below it and the mast rises 14 * k above.
// The outline width follows k, but Ink holds it at one pixel or more; at k 0.35 it is 0.14 units,
// so that minimum applies on pictures up to about 914 px wide.
void Ship(const Scaled& f, double x, double y, double k, Color sail) {
    f.Ink(f.Poly({{x - 10 * k, y}, {x + 10 * k, y}, {x + 7 * k, y + 4 * k}, {x - 7 * k, y + 4 * k}}), kWood, 0.4 * k);
    f.Flat(f.Line(x, y, x, y - 14 * k, 0.4 * k), Ink());
    f.Flat(f.Poly({{x - 6 * k, y - 13 * k}, {x + 6 * k, y - 13 * k}, {x + 7 * k, y - 3 * k}, {x - 7 * k, y - 3 * k}}),
           sail);
}

// The ellipses are 60 units wide and 34 apart, so neighbours overlap and the band runs off both
// sides of the picture. It veils only what is already drawn, so call it after the things it should
// cover.
void Mist(const Scaled& f, double y, double alpha) {
    for (int i = 0; i < 4; ++i)
        f.Flat(f.Ellipse(16.0 + i * 34, y + (i % 2) * 4, 30, 5), Color{0.85, 0.9, 0.9, alpha});
}

// FigureAlone works in pixels, so size and position are converted here and rounded to the nearest
// pixel. (x, y) is the top left corner, not the centre. On a picture 256 px wide, size 64 at (14,
// 8) becomes 128 px at (28, 16).
void Figure(const Scaled& f, const std::string& who, const std::string& mood, double x, double y, double size) {
    const int pixels = static_cast<int>(std::lround(size * f.s));
    Over(f.image, FigureAlone(pixels, who, mood), static_cast<int>(std::lround(x * f.s)),
         static_cast<int>(std::lround(y * f.s)));
}

// Each case paints from back to front, so the order of its lines is the depth of the scene; moving
// one can hide a shape or bring it forward. The coordinates are laid out for 128 by 72 units, such
// as a 64 by 36 sprite at half a pixel per unit. On a taller sprite the land shapes would end at
// 72, short of the bottom.
void Story(const Scaled& f, int picture) {
    switch (picture) {
        case 1:  // the castle on the fen, black sails on the horizon
            Sky(f, Hex(0x6ab0e8), Hex(0xd8eef8), 42);
            Sun(f, 100, 14, 6, Hex(0xfff4c0));
            Sea(f, 42, Hex(0x2a6a9a));
            // The decks sit at 43, one unit below the horizon, so the hulls lie in the water. They
            // stand at x 84, 96 and 108.
            for (int i = 0; i < 3; ++i)
                Ship(f, 84.0 + i * 12, 43, 0.35, kSail);
            f.Ink(f.Poly({{0, 48}, {70, 52}, {92, 72}, {0, 72}}), f.Down(48, Hex(0x6a9a4a), 72, Hex(0x3a5a2a)), 0.6);
            // The base at 54 is below the land's upper edge, which runs from about 49 to 51 under
            // the castle, so the castle stands on the ground and not over the sea.
            Castle(f, 16, 54, 1.0, kStone, Hex(0x3a62c8));
            for (int i = 0; i < 6; ++i)
                f.Flat(f.Line(4.0 + i * 11, 66, 6.0 + i * 11, 60, 0.4), Hex(0x9ac86a));
            break;
        case 2:  // the king sounds the horns at sunset
            Sky(f, Hex(0x8a4a8a), Hex(0xf0a050), 72);
            Sun(f, 96, 40, 10, Hex(0xffd070));
            Castle(f, 70, 60, 1.1, Shade(kStone, 0.7), Hex(0xc83a3a));
            // A size of 64 from y 8 ends at 72. The wall and its battlements have to come after
            // the figure, since they cover its lower part and make it stand behind them.
            Figure(f, "king", "point", 14, 8, 64);
            f.Ink(f.Box(0, 62, 128, 72), Shade(kStone, 0.8), 0.6);
            // The battlements reach down to 63, one unit into the wall that starts at 62, so no
            // gap is left between them.
            for (int i = 0; i < 8; ++i)
                f.Ink(f.Box(2.0 + i * 16, 57, 10.0 + i * 16, 63), Shade(kStone, 0.8), 0.6);
            break;
        case 3:  // raider ships close on the harbor
            Sky(f, Hex(0x3a3a5a), Hex(0xc87a5a), 36);
            Sea(f, 36, Hex(0x23425a));
            // Distance comes from scale and height together: 1.2 at y 44, 0.9 at 40 and 0.6 at 38,
            // closest to the horizon at 36. The ships do not overlap, so their order is free.
            Ship(f, 70, 44, 1.2, kSail);
            Ship(f, 98, 40, 0.9, kSail);
            Ship(f, 44, 38, 0.6, kSail);
            f.Ink(f.Box(0, 56, 34, 60), kWood, 0.5);
            for (int i = 0; i < 4; ++i)
                f.Ink(f.Box(3.0 + i * 9, 60, 5.0 + i * 9, 72), Shade(kWood, 0.8), 0.4);
            f.Ink(f.Poly({{0, 50}, {14, 52}, {20, 72}, {0, 72}}), Hex(0x4a5a3a), 0.5);
            break;
        case 4:  // the war council over the map table
            f.Flat(f.Box(0, 0, 128, 72), f.Down(0, Hex(0x3a2a2a), 72, Hex(0x1a1418)));
            for (int i = 0; i < 2; ++i) {
                const double x = 20 + i * 76;
                f.Ink(f.Poly({{x, 4}, {x + 14, 4}, {x + 14, 30}, {x + 7, 26}, {x, 30}}),
                      i == 0 ? Hex(0x3a62c8) : Hex(0xc83a3a), 0.5);
                f.Flat(f.Poly(StarPoints(x + 7, 14, 4, 1.8)), Hex(0xf6c544));
            }
            f.Ink(f.Poly({{14, 50}, {114, 50}, {124, 72}, {4, 72}}), Hex(0x6a4424), 0.6);
            f.Ink(f.Poly({{30, 48}, {98, 48}, {106, 64}, {22, 64}}), Hex(0xf2e4c4), 0.5);
            f.Ink(f.Poly({{40, 52}, {60, 50}, {70, 56}, {58, 62}, {36, 60}}), Hex(0x9ac86a), 0.3);
            f.Flat(f.Circle(80, 56, 2), Hex(0xc83a3a));
            f.Ink(f.Box(60, 30, 66, 46, 1), Hex(0xf2ead8), 0.4);
            f.Flat(f.Ellipse(63, 27, 1.6, 3), Hex(0xffc040));
            // The glow lies over the candle and flame, so it comes last. Its radius of 16 about y
            // 30 ends at 46, the candle's foot, and leaves the map, which starts at 48, untouched.
            f.Flat(f.Circle(63, 30, 16),
                   Radial(63 * f.s, 30 * f.s, 16 * f.s, Color{1, 0.8, 0.4, 0.35}, Color{1, 0.8, 0.4, 0}));
            break;
        case 5:  // the raiders flee to their boats; a map marks their hold
            Sky(f, Hex(0x7ab8e0), Hex(0xe0f0f8), 30);
            Sea(f, 30, Hex(0x2a7aa0));
            Ship(f, 90, 36, 0.5, kSail);
            Ship(f, 110, 34, 0.4, kSail);
            f.Flat(f.Poly({{0, 50}, {128, 44}, {128, 72}, {0, 72}}), f.Down(44, Hex(0xf0d89a), 72, Hex(0xc8a86a)));
            // The pale strip shares the beach's slanted upper edge and is three units deep. If the
            // beach's edge moves, this polygon has to move with it.
            f.Flat(f.Poly({{0, 50}, {128, 44}, {128, 47}, {0, 53}}), Color{1, 1, 1, 0.7});
            // The sheet and the land on it are turned by the same angle about the same point, the
            // sheet's middle at (29, 55), so they stay aligned. The cross is placed directly,
            // without a turn.
            f.Ink(f.Turn(f.Box(8, 42, 50, 68, 1), 29, 55, -8), Hex(0xf2e4c4), 0.5);
            f.Flat(f.Turn(f.Poly({{14, 58}, {26, 46}, {40, 52}, {44, 62}, {22, 64}}), 29, 55, -8), Hex(0xc8b48a));
            f.Flat(f.Line(32, 50, 38, 56, 0.8), Hex(0xc83a3a));
            f.Flat(f.Line(38, 50, 32, 56, 0.8), Hex(0xc83a3a));
            break;
        case 6:  // storm over the heights
            Sky(f, Hex(0x1a2030), Hex(0x4a5068), 72);
            for (int i = 0; i < 5; ++i)
                f.Flat(f.Ellipse(10.0 + i * 28, 10.0 + (i % 2) * 5, 22, 8), Hex(0x2a3040));
            // The bolt's tip at (70, 50) is two units below the ridge line there, so the hills
            // drawn next cover it and the bolt seems to strike behind them.
            f.Flat(f.Poly({{80, 14}, {72, 32}, {78, 32}, {70, 50}, {86, 28}, {80, 28}, {88, 14}}), Hex(0xfff8b0));
            f.Ink(f.Poly({{0, 40}, {30, 30}, {56, 44}, {84, 52}, {128, 50}, {128, 72}, {0, 72}}), Hex(0x3a3a44), 0.6);
            f.Ink(f.Box(24, 50, 44, 62, 2), Hex(0x8a2a2a), 0.5);
            f.Ink(f.Ellipse(34, 50, 10, 3), Hex(0xc8b48a), 0.5);
            f.Flat(f.Line(27, 52, 41, 60, 0.5), Ink());
            break;
        case 7:  // the fortress of wrecks in the mist
            Sky(f, Hex(0x5a6a6a), Hex(0xb8c8c0), 48);
            Sea(f, 48, Hex(0x3a5a5a));
            f.Ink(f.Poly({{20, 50}, {34, 26}, {44, 34}, {52, 14}, {62, 30}, {72, 18}, {84, 36}, {96, 28}, {108, 50}}),
                  Hex(0x3a3430), 0.6);
            for (int i = 0; i < 5; ++i)
                f.Flat(f.Line(30.0 + i * 16, 48, 36.0 + i * 16, 24.0 + (i % 2) * 8, 0.8), Hex(0x5a4a3a));
            f.Flat(f.Circle(60, 36, 2), Hex(0xc83a3a));
            // Two bands, the denser one across the foot of the wrecks, drawn last so that they
            // veil both the hulls and the sea.
            Mist(f, 44, 0.55);
            Mist(f, 60, 0.4);
            break;
        case 8:  // sunrise: the mist lifts over a calm sea
            Sky(f, Hex(0xf8c070), Hex(0xfff0d0), 40);
            // The centre is on the horizon, and the sea drawn next from the same y hides the lower
            // half, leaving a rising sun.
            Sun(f, 64, 40, 12, Hex(0xfff8d0));
            Sea(f, 40, Hex(0x3a8ac0));
            f.Ink(f.Poly({{0, 46}, {48, 50}, {60, 72}, {0, 72}}), f.Down(46, Hex(0x7ab84a), 72, Hex(0x4a7a2a)), 0.6);
            Castle(f, 8, 54, 0.9, kStone, Hex(0x3a62c8));
            Mist(f, 12, 0.25);
            break;
        default:
            // StoryPicture reads an absent "picture" as 0, so a sprite that does not choose a
            // picture ends here as well.
            throw std::runtime_error("no story picture " + std::to_string(picture));
    }
}

Image StoryPicture(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    // The scale comes from the width alone; the height only decides how much of the scene is
    // visible. `f` refers to `image`, so it must not outlive it.
    const Scaled f{image, image.width / 128.0};
    Story(f, IntValue(in.desc, "picture", 0));
    // The picture's full area minus a rounded inner box leaves a border with filled corners. The
    // border is 3 px at every size, while the corner radius scales: a 64 by 36 sprite gets an
    // inner box from (3, 3) to (61, 33) with radius 5. It comes last to cover shapes that run to
    // the edges.
    Fill(image, Subtract(Box(0, 0, image.width, image.height), Box(3, 3, image.width - 3, image.height - 3, 10 * f.s)),
         Ink());
    return image;
}

Image TutorialPicture(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    const Scaled f{image, image.width / 128.0};
    const int picture = IntValue(in.desc, "picture", 0);
    if (picture == 1) {  // Theo in the castle yard
        Sky(f, Hex(0x7ab8e8), Hex(0xd8eef8), 72);
        Castle(f, 70, 56, 1.2, kStone, Hex(0x3a62c8));
        // Drawn after the castle, whose base is at 56, so the ground from 54 hides its bottom two
        // units and the castle seems to stand behind the rise.
        f.Flat(f.Box(0, 54, 128, 72), f.Down(54, Hex(0x8a9a5a), 72, Hex(0x5a6a3a)));
        Figure(f, "theo", "smile", 10, 10, 62);
    } else if (picture == 2) {  // Theo points at the map table
        f.Flat(f.Box(0, 0, 128, 72), f.Down(0, Hex(0x3a2a2a), 72, Hex(0x1a1418)));
        f.Ink(f.Poly({{56, 44}, {124, 44}, {128, 72}, {50, 72}}), Hex(0x6a4424), 0.6);
        f.Ink(f.Poly({{64, 46}, {116, 46}, {120, 62}, {60, 62}}), Hex(0xf2e4c4), 0.5);
        f.Flat(f.Circle(96, 54, 2), Hex(0xc83a3a));
        // A size of 62 from x 4 reaches 66, past the table's left edge, so the figure has to
        // follow the table to lie in front of it.
        Figure(f, "theo", "point", 4, 10, 62);
    } else {
        throw std::runtime_error("no tutorial picture " + std::to_string(picture));
    }
    Fill(image, Subtract(Box(0, 0, image.width, image.height), Box(3, 3, image.width - 3, image.height - 3, 10 * f.s)),
         Ink());
    return image;
}

// A map seen from above: the sea, the land, the castle and a few tiles.
Image MapThumb(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    const Scaled f{image, image.width / 128.0};
    const std::string map = StringValue(in.desc, "map", "");
    // Thumbnails are laid out for 128 by 80 units, taller than the 72 of the story pictures.
    f.Flat(f.Box(0, 0, 128, 80), f.Down(0, Hex(0x3a8ac0), 80, Hex(0x1a4a7a)));
    // Remainders scatter the strokes without random numbers, so each run draws the same sea. For i
    // = 4 the stroke starts at (34, 28). The land drawn later covers those that fall under it.
    for (int i = 0; i < 9; ++i)
        f.Flat(f.Line(6.0 + (i * 37) % 120, 6.0 + (i * 23) % 70, 12.0 + (i * 37) % 120, 6.0 + (i * 23) % 70, 0.5),
               Color{1, 1, 1, 0.3});
    if (map == "harbor") {
        f.Ink(f.Poly({{0, 0}, {80, 0}, {70, 30}, {84, 56}, {60, 80}, {0, 80}}), Hex(0x6a9a4a), 0.8);
        f.Ink(f.Box(70, 40, 100, 44), Hex(0x8a5a34), 0.5);
    } else if (map == "cliffs") {
        f.Ink(f.Poly({{0, 0}, {96, 0}, {88, 22}, {100, 40}, {84, 62}, {92, 80}, {0, 80}}), Hex(0x8a9a5a), 0.8);
        // The first five points repeat the coast above and the other five return along it six
        // units further left, which gives the cliff an even edge. Change both polygons together.
        f.Flat(
            f.Poly({{96, 0}, {88, 22}, {100, 40}, {84, 62}, {92, 80}, {86, 80}, {78, 62}, {94, 40}, {82, 22}, {90, 0}}),
            Hex(0x6a5a4a));
        for (int i = 0; i < 3; ++i) {
            const double x = 104 + i * 7;
            const double y = 18 + i * 9;
            // One wing: a circle minus a smaller one set a unit lower leaves a crescent, and the
            // box keeps only the part above y + 2. The second wing is the same shape four units to
            // the right. For i = 0 the wings centre on (102, 20) and (106, 20).
            f.Flat(Intersect(Subtract(f.Circle(x - 2, y + 2, 2.5), f.Circle(x - 2, y + 3, 2)), f.Box(0, 0, 128, y + 2)),
                   Hex(0xffffff));
            f.Flat(Intersect(Subtract(f.Circle(x + 2, y + 2, 2.5), f.Circle(x + 2, y + 3, 2)), f.Box(0, 0, 128, y + 2)),
                   Hex(0xffffff));
        }
    } else if (map == "mist") {
        f.Ink(f.Ellipse(56, 42, 44, 30), Hex(0x5a8a5a), 0.8);
        f.Ink(f.Ellipse(104, 18, 10, 7), Hex(0x5a8a5a), 0.6);
    } else {
        throw std::runtime_error("no map thumbnail \"" + map + "\"");
    }
    // Three columns and two rows: i = 4 is the middle of the second row, at (32, 56).
    for (int i = 0; i < 6; ++i) {
        const double x = 18 + (i % 3) * 14;
        const double y = 44 + (i / 3) * 12;
        f.Ink(f.Box(x, y, x + 9, y + 7, 1), Hex(0xe8e0b0), 0.4);
    }
    Castle(f, 20, 34, 0.55, kStone, Hex(0x3a62c8));
    // Drawn after the castle and the tiles, so that the band crosses the castle's lower part.
    if (map == "mist")
        Mist(f, 30, 0.45);
    Fill(image, Subtract(Box(0, 0, image.width, image.height), Box(3, 3, image.width - 3, image.height - 3, 8 * f.s)),
         Ink());
    return image;
}

}  // namespace

// The keys are the `draw` values that descriptions use, so renaming one makes DrawSprite refuse
// the sprites that still carry the old name.
void AddSceneRecipes(std::map<std::string, Recipe>& recipes) {
    recipes["story"] = StoryPicture;
    recipes["tutorial"] = TutorialPicture;
    recipes["map"] = MapThumb;
}

}  // namespace fen::atlasgen
