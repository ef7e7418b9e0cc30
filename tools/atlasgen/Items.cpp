// Item pictures: the relics on cards of their grade's colour, the shop rows' goods and the help pages' icons.
#include <cmath>

#include "Recipes.h"
#include "Scaled.h"

namespace fen::atlasgen {

namespace {

const Color kSteel = Hex(0xc8d0de);
const Color kGold = Hex(0xf6c544);
const Color kWood = Hex(0x9a6434);
const Color kLeather = Hex(0x8a5a34);
const Color kRed = Hex(0xc83a3a);

// The names must match exactly, capitals included; any other grade throws rather than getting a
// default colour.
Color GradeColor(const std::string& grade) {
    if (grade == "NORMAL")
        return Hex(0x6a7a92);
    if (grade == "RARE")
        return Hex(0x3a9a5a);
    if (grade == "UNIQUE")
        return Hex(0xc8a030);
    if (grade == "MYTH")
        return Hex(0xc8384a);
    throw std::runtime_error("no grade \"" + grade + "\"");
}

void Card(const Scaled& f, Color back) {
    f.Ink(f.Box(3, 3, 125, 125, 16), Radial(64 * f.s, 56 * f.s, 96 * f.s, Shade(back, 1.45), Shade(back, 0.6)));
    f.Flat(f.Ring(64, 64, 44, 0.8), Color{1, 1, 1, 0.25});
}

// Lighter at y0 and darker at y1. Pass the top and bottom of the shape, so that the whole change
// of tone falls on it.
PaintFn Metal(const Scaled& f, Color c, double y0, double y1) {
    return f.Down(y0, Shade(c, 1.3), y1, Shade(c, 0.75));
}

// The parts are laid out upright along cx and then turned about the same point (cx, cy), which
// keeps them joined at any angle. With cy 66 and len 84 the tip is at y 10.8, the blade ends at
// 82.8, the guard at 89.8 and the grip at 103.8. The pommel is centred at 107.8 with radius 5, so
// it overlaps the end of the grip.
void Sword(const Scaled& f, double cx, double cy, double len, Color blade, double degrees) {
    const Sdf b = f.Poly({{cx - 5, cy - len * 0.55},
                          {cx, cy - len * 0.55 - 9},
                          {cx + 5, cy - len * 0.55},
                          {cx + 5, cy + len * 0.2},
                          {cx - 5, cy + len * 0.2}});
    const Sdf guard = f.Box(cx - 16, cy + len * 0.2, cx + 16, cy + len * 0.2 + 7, 3);
    const Sdf grip = f.Box(cx - 3.5, cy + len * 0.2 + 7, cx + 3.5, cy + len * 0.45, 2);
    const Sdf pommel = f.Circle(cx, cy + len * 0.45 + 4, 5);
    // Only the shape is turned. The paint still runs down the picture, so the light comes from
    // above whatever the angle.
    f.Ink(f.Turn(b, cx, cy, degrees), Metal(f, blade, cy - len * 0.6, cy + len * 0.2));
    f.Ink(f.Turn(guard, cx, cy, degrees), kGold);
    f.Ink(f.Turn(grip, cx, cy, degrees), kLeather);
    f.Ink(f.Turn(pommel, cx, cy, degrees), kGold);
}

void Relic(const Scaled& f, const std::string& item) {
    if (item == "helm") {
        // The box cuts the circle at y 80 and leaves a dome from 32 to 80, the same span the metal
        // shading uses. The brim drawn next, from 74 to 86, hides the flat cut.
        f.Ink(Intersect(f.Circle(64, 70, 38), f.Box(0, 0, 128, 80)), Metal(f, kSteel, 32, 80));
        f.Ink(f.Box(24, 74, 104, 86, 4), Shade(kSteel, 0.8));
        f.Ink(f.Box(58, 60, 70, 98, 3), Shade(kSteel, 0.9));
    } else if (item == "quiver") {
        // The arrows come before the quiver, which then covers the lower ends of their shafts.
        // Each step moves an arrow 12 to the right, and the red diamond is centred on the upper
        // end of its shaft at y 18.
        for (int i = 0; i < 3; ++i) {
            f.Flat(f.Line(48.0 + i * 12, 44, 44.0 + i * 12, 18, 2), kWood);
            f.Ink(f.Poly({{38.0 + i * 12, 18}, {44.0 + i * 12, 10}, {50.0 + i * 12, 18}, {44.0 + i * 12, 26}}), kRed);
        }
        f.Ink(f.Turn(f.Box(42, 36, 86, 112, 10), 64, 74, 8), f.Down(36, Shade(kLeather, 1.3), 112, kLeather));
        // The band is turned by the same angle about the same point as the body, or it would sit
        // askew on it.
        f.Flat(f.Turn(f.Box(42, 50, 86, 56), 64, 74, 8), kGold);
    } else if (item == "sword" || item == "blade") {
        // Both items share one shape; "blade" only has a paler colour and the glow laid over it,
        // which fades to nothing at radius 44 and so shows no edge.
        Sword(f, 64, 66, 84, item == "blade" ? Hex(0xffe8a0) : kSteel, 35);
        if (item == "blade")
            f.Flat(f.Circle(64, 64, 44),
                   Radial(64 * f.s, 64 * f.s, 44 * f.s, Color{1, 0.95, 0.7, 0.35}, Color{1, 1, 1, 0}));
    } else if (item == "tassel") {
        f.Flat(f.Line(34, 104, 94, 24, 3), kWood);
        f.Ink(f.Poly({{94, 24}, {104, 8}, {104, 26}}), kSteel);
        f.Ink(f.Poly({{86, 34}, {70, 70}, {78, 74}, {90, 40}}), kRed);
        f.Ink(f.Poly({{90, 36}, {92, 76}, {100, 74}, {94, 36}}), Shade(kRed, 0.8));
    } else if (item == "horseshoe") {
        f.Ink(Intersect(Subtract(f.Circle(64, 60, 38), f.Circle(64, 60, 22)), f.Box(0, 0, 128, 100)),
              Metal(f, kSteel, 22, 100));
        f.Ink(f.Box(24, 92, 44, 104, 3), kSteel);
        f.Ink(f.Box(84, 92, 104, 104, 3), kSteel);
        for (int i = 0; i < 3; ++i) {
            // Three nail holes on each side, mirrored about x 64: 34 and 94, 39 and 89, 44 and 84.
            // They lie about 35, 25 and 27 from the centre (64, 60), so with radius 2.5 each one
            // stays on the metal between radius 22 and 38.
            f.Flat(f.Circle(34.0 + i * 5, 78.0 - i * 18, 2.5), Ink());
            f.Flat(f.Circle(94.0 - i * 5, 78.0 - i * 18, 2.5), Ink());
        }
    } else if (item == "hammer") {
        f.Ink(f.Line(40, 104, 78, 48, 5), kWood);
        // The head is turned about its own centre (83, 37) and drawn over the upper end of the
        // handle.
        f.Ink(f.Turn(f.Box(56, 24, 110, 50, 4), 83, 37, 34), Metal(f, Hex(0x8a90a0), 20, 60));
    } else if (item == "shieldboss") {
        f.Ink(f.Circle(64, 64, 44), f.Down(20, Shade(kWood, 1.2), 108, kWood));
        f.Ink(f.Ring(64, 64, 40, 3), kSteel);
        // The bright spot is at (58, 58), up and left of the boss's centre, which makes the disc
        // look domed.
        f.Ink(f.Circle(64, 64, 18), Radial(58 * f.s, 58 * f.s, 22 * f.s, Hex(0xffffff), kSteel));
    } else if (item == "cloak") {
        f.Ink(f.Poly({{50, 24}, {78, 24}, {104, 108}, {24, 108}}), f.Down(24, Hex(0x4a62c8), 108, Hex(0x26307a)));
        f.Ink(f.Box(44, 20, 84, 32, 6), kGold);
        f.Flat(f.Circle(64, 26, 5), kRed);
    } else if (item == "drum") {
        f.Ink(f.Box(30, 44, 98, 100, 8), f.Down(44, Shade(kRed, 1.2), 100, Shade(kRed, 0.7)));
        f.Ink(f.Ellipse(64, 44, 34, 12), Hex(0xf2e4c4));
        for (int i = 0; i < 4; ++i)
            f.Flat(f.Line(34.0 + i * 20, 56, 44.0 + i * 20, 94, 1.5), kGold);
        f.Ink(f.Line(70, 30, 100, 10, 3), kWood);
    } else if (item == "scroll") {
        f.Ink(f.Box(32, 30, 96, 98, 4), Hex(0xf2e4c4));
        f.Ink(f.Box(26, 22, 102, 34, 6), kWood);
        f.Ink(f.Box(26, 94, 102, 106, 6), kWood);
        // Four lines of writing at y 44, 56, 68 and 80. Every second one ends at x 74 instead of
        // 88, so they look like text rather than bars.
        for (int i = 0; i < 4; ++i)
            f.Flat(f.Box(40, 44.0 + i * 12, 88.0 - (i % 2) * 14, 47.0 + i * 12), Hex(0x8a7a5a));
    } else if (item == "banner") {
        f.Ink(f.Line(36, 112, 36, 14, 3), kWood);
        f.Ink(f.Poly({{40, 20}, {100, 20}, {100, 84}, {70, 72}, {40, 84}}),
              f.Down(20, Hex(0x4a62c8), 84, Hex(0x2a3a8a)));
        f.Ink(f.Poly({{60, 36}, {64, 28}, {68, 36}, {80, 32}, {76, 52}, {52, 52}, {48, 32}}), kGold);
        f.Ink(f.Circle(36, 12, 5), kGold);
    } else if (item == "bow") {
        // A disc of radius 52 less one of 46 leaves a rim 6 wide, and the box keeps only the part
        // right of x 64. The string's ends at (66, 20) and (66, 108) are about 51 from the centre
        // (40, 64), so they land on that rim.
        f.Ink(Intersect(Subtract(f.Circle(40, 64, 52), f.Circle(40, 64, 46)), f.Box(64, 0, 128, 128)), Hex(0xf2ead8));
        f.Flat(f.Line(66, 20, 66, 108, 1), Hex(0xffffff));
        f.Ink(f.Line(30, 64, 100, 64, 2), kWood);
        f.Ink(f.Poly({{100, 56}, {114, 64}, {100, 72}}), kSteel);
    } else if (item == "gauntlet") {
        f.Ink(f.Box(40, 70, 88, 112, 8), Metal(f, Hex(0x8a90a0), 70, 112));
        // Four fingers 11 wide with gaps of 2, starting at x 38, 51, 64 and 77. The outer two
        // begin 10 lower. All end at y 74, below the cuff's upper edge at 70, so no gap opens
        // between them.
        for (int i = 0; i < 4; ++i)
            f.Ink(f.Box(38.0 + i * 13, 24.0 + (i == 0 || i == 3 ? 10 : 0), 49.0 + i * 13, 74, 5),
                  Metal(f, kSteel, 24, 74));
        f.Ink(f.Turn(f.Box(80, 56, 106, 68, 5), 93, 62, -40), Metal(f, kSteel, 50, 74));
    } else if (item == "crown") {
        f.Ink(f.Poly({{24, 96}, {20, 36}, {44, 64}, {64, 28}, {84, 64}, {108, 36}, {104, 96}}),
              f.Down(28, Hex(0xfff27a), 96, Hex(0xd8901c)));
        f.Ink(f.Box(22, 88, 106, 104, 4), Hex(0xe0a030));
        // GemAt draws straight into the image and takes pixels, so position and radius are scaled
        // here. It is centred on the band, which runs from y 88 to 104.
        GemAt(f.image, 64 * f.s, 96 * f.s, 6 * f.s, kRed);
        f.Flat(f.Circle(20, 34, 5), Hex(0xffffff));
        f.Flat(f.Circle(108, 34, 5), Hex(0xffffff));
        f.Flat(f.Circle(64, 26, 5), Hex(0xffffff));
    } else if (item == "heart") {
        // The two lobes and the point are joined before painting, so one gradient runs over the
        // whole heart. The triangle's upper corners at x 28 and 100 meet the circles' sides at y
        // 60, where each circle reaches about 19.6 from its centre.
        const Sdf heart =
            Union(Union(f.Circle(48, 50, 22), f.Circle(80, 50, 22)), f.Poly({{28, 60}, {100, 60}, {64, 106}}));
        f.Ink(heart, Radial(56 * f.s, 44 * f.s, 60 * f.s, Hex(0x9af0ff), Hex(0x1a6ac8)));
        f.Flat(f.Ellipse(50, 44, 8, 5), Color{1, 1, 1, 0.6});
        // Cutting at y 104 leaves only the upper arc of a ring whose centre lies below the heart.
        f.Flat(Intersect(f.Ring(64, 116, 30, 3), f.Box(0, 0, 128, 104)), Color{1, 1, 1, 0.5});
    } else {
        throw std::runtime_error("no relic picture \"" + item + "\"");
    }
}

// The scale comes from the width alone, so the layout suits a square sprite: at 96 pixels f.s is
// 0.75. The card must come before the relic, which is drawn over it.
Image RelicPicture(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    const Scaled f{image, image.width / 128.0};
    Card(f, GradeColor(StringValue(in.desc, "grade", "NORMAL")));
    Relic(f, StringValue(in.desc, "item", ""));
    return image;
}

// Gold rows: taller piles for bigger amounts.
Image GoldPile(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    const Scaled f{image, image.width / 128.0};
    const int level = IntValue(in.desc, "level", 1);
    if (level < 1 || level > 4)
        throw std::runtime_error("level outside 1 to 4");
    Card(f, Hex(0x7a5a2a));
    // The chest and its gold edge belong to the higher levels and are painted before the coins,
    // which then lie in front.
    if (level >= 3)
        f.Ink(f.Box(22, 56, 106, 112, 8), f.Down(56, Shade(kWood, 1.2), 112, Shade(kWood, 0.7)));
    if (level == 4)
        f.Ink(f.Box(18, 44, 110, 60, 6), kGold);
    const int coins = level * 3;
    for (int i = 0; i < coins; ++i) {
        // Rows hold four coins and grow upwards, 16 units a row, later rows over earlier ones.
        // Level 3 gives nine coins: four at y 100, four at 84 and one at 68. Odd rows start half a
        // step to the right, so coin 4 is at x 44, between the coins at 34 and 54.
        const int row = i / 4;
        const double x = 34 + (i % 4) * 20 + (row % 2) * 10 - (i % 4 == 3 && row % 2 ? 20 : 0);
        const double y = 100 - row * 16;
        CoinAt(image, x * f.s, y * f.s, 15 * f.s);
    }
    return image;
}

Image GemPile(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    const Scaled f{image, image.width / 128.0};
    const int level = IntValue(in.desc, "level", 1);
    // Also guards the table below: level 4 asks for eight gems, exactly the number of places in
    // kAt. A higher level needs more places there.
    if (level < 1 || level > 4)
        throw std::runtime_error("level outside 1 to 4");
    Card(f, Hex(0x2a4a7a));
    static const Vec kAt[] = {{64, 70}, {40, 86}, {88, 86}, {52, 50}, {78, 48}, {30, 60}, {98, 60}, {64, 96}};
    static const unsigned kColors[] = {0x3cc8f0, 0xe04aa0, 0x4ae080, 0xf0c03c};
    const int gems = level * 2;
    // Counts down so that gem 0, the large one, is painted last and lies on top. Level 1 draws the
    // gem at (40, 86) with radius 16 and then the one at (64, 70) with radius 24. The four colours
    // repeat, so gem 4 has the colour of gem 0.
    for (int i = gems - 1; i >= 0; --i) {
        const double r = i == 0 ? 24 : 16;
        GemAt(image, kAt[i].x * f.s, kAt[i].y * f.s, r * f.s, Hex(kColors[i % 4]));
    }
    return image;
}

// Relic rows: a chest, its count written on it.
Image RelicChest(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    const Scaled f{image, image.width / 128.0};
    // Any value but 0 counts as set. It changes the card, puts a glow behind the chest and a gem
    // on its front.
    const bool myth = IntValue(in.desc, "myth", 0) != 0;
    Card(f, myth ? Hex(0xa02a3a) : Hex(0x4a3a6a));
    if (myth)
        f.Flat(f.Circle(64, 62, 50),
               Radial(64 * f.s, 62 * f.s, 50 * f.s, Color{1, 0.85, 0.4, 0.8}, Color{1, 0.6, 0.2, 0}));
    f.Ink(f.Box(22, 58, 106, 108, 6), f.Down(58, Shade(kWood, 1.25), 108, Shade(kWood, 0.7)));
    // The ellipse is cut at y 60 to make a domed lid from 34 to 60. The gold band from 56 to 62
    // then covers the seam with the body.
    f.Ink(Intersect(f.Ellipse(64, 60, 42, 26), f.Box(0, 0, 128, 60)), f.Down(34, Shade(kWood, 1.4), 60, kWood));
    f.Flat(f.Box(22, 56, 106, 62), kGold);
    f.Flat(f.Box(58, 34, 70, 108), kGold);
    f.Ink(f.Box(56, 58, 72, 74, 3), kGold);
    if (myth)
        GemAt(image, 64 * f.s, 88 * f.s, 10 * f.s, kRed);
    const std::string text = StringValue(in.desc, "text", "");
    // Drawn last so the chest cannot cover it. The casts drop fractions: for a 96-pixel sprite 26
    // units are 19.5 and become 19.
    if (!text.empty())
        DrawText(image, in.fontPath, text, static_cast<int>(26 * f.s), static_cast<int>(92 * f.s),
                 static_cast<int>(28 * f.s), static_cast<int>(60 * f.s));
    return image;
}

// Help page title icons: a round badge with a symbol.
Image HelpIcon(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    const Scaled f{image, image.width / 128.0};
    const std::string icon = StringValue(in.desc, "icon", "");
    f.Ink(f.Circle(64, 64, 58), Radial(56 * f.s, 48 * f.s, 70 * f.s, Hex(0x5a7ab8), Hex(0x223256)));
    f.Flat(f.Ring(64, 64, 52, 2), kGold);
    if (icon == "battle") {
        // Two swords of the same size turned by 40 and -40 about one point, so they cross there
        // and mirror each other; the second lies on top.
        Sword(f, 64, 66, 60, kSteel, 40);
        Sword(f, 64, 66, 60, kSteel, -40);
    } else if (icon == "move") {
        f.Ink(f.Poly({{30, 72}, {70, 72}, {70, 92}, {102, 62}, {70, 32}, {70, 52}, {30, 52}}),
              f.Down(32, Hex(0xfff27a), 92, Hex(0xf0a020)));
    } else if (icon == "soldier") {
        f.Ink(Intersect(f.Circle(64, 70, 32), f.Box(0, 0, 128, 74)), Metal(f, kSteel, 38, 74));
        f.Ink(f.Box(30, 70, 98, 80, 4), Shade(kSteel, 0.8));
        f.Ink(f.Box(59, 60, 69, 96, 3), Shade(kSteel, 0.9));
    } else if (icon == "hero") {
        // With centre y 66 and outer radius 40 the shape lies within y 26 to 106, the span of the
        // gradient.
        f.Ink(f.Poly(StarPoints(64, 66, 40, 17)), f.Down(26, Hex(0xfff27a), 106, Hex(0xf0a020)));
    } else if (icon == "relic") {
        // The ring reaches y 68 and the pendant starts at 66, so the two overlap and it seems to
        // hang.
        f.Ink(f.Ring(64, 50, 18, 3), kGold);
        f.Ink(f.Poly({{64, 66}, {90, 82}, {64, 108}, {38, 82}}),
              Radial(56 * f.s, 76 * f.s, 34 * f.s, Hex(0xffb0e0), Hex(0xc02a8a)));
    } else if (icon == "explore") {
        f.Ink(f.Circle(64, 64, 36), Hex(0xf2e4c4));
        f.Ink(f.Poly({{64, 30}, {74, 64}, {54, 64}}), kRed);
        f.Ink(f.Poly({{64, 98}, {74, 64}, {54, 64}}), kSteel);
        // Covers the line at y 64 where the red and the steel needle meet.
        f.Flat(f.Circle(64, 64, 4), Ink());
    } else if (icon == "kingbuff") {
        f.Ink(f.Poly({{28, 90}, {26, 50}, {44, 66}, {64, 40}, {84, 66}, {102, 50}, {100, 90}}),
              f.Down(40, Hex(0xfff27a), 90, Hex(0xd8901c)));
        f.Ink(f.Poly({{64, 14}, {80, 32}, {70, 32}, {70, 44}, {58, 44}, {58, 32}, {48, 32}}), Hex(0x6ae07a));
    } else if (icon == "shop") {
        f.Ink(f.Poly({{34, 52}, {94, 52}, {102, 104}, {26, 104}}), f.Down(52, Shade(kLeather, 1.3), 104, kLeather));
        f.Ink(Subtract(f.Ellipse(64, 52, 20, 22), f.Ellipse(64, 52, 13, 16)), kLeather);
        CoinAt(image, 64 * f.s, 80 * f.s, 15 * f.s);
    } else if (icon == "reincarnation") {
        // The two wedges cut gaps on opposite sides of the ring. Each wedge and arrowhead is the
        // other turned by half a circle about (64, 64), as (88, 30) and (40, 98) show, so a change
        // to one needs the matching change to the other.
        f.Ink(Subtract(Subtract(f.Ring(64, 64, 32, 6), f.Poly({{64, 64}, {128, 40}, {128, 64}})),
                       f.Poly({{64, 64}, {0, 88}, {0, 64}})),
              Hex(0x6ae07a));
        f.Ink(f.Poly({{88, 30}, {108, 48}, {84, 56}}), Hex(0x6ae07a));
        f.Ink(f.Poly({{40, 98}, {20, 80}, {44, 72}}), Hex(0x6ae07a));
    } else {
        throw std::runtime_error("no help icon \"" + icon + "\"");
    }
    return image;
}

}  // namespace

// The keys are the words a sprite's "draw" may use. Assigning replaces a recipe already stored
// under the same key, so names must not clash with the kit's.
void AddItemRecipes(std::map<std::string, Recipe>& recipes) {
    recipes["relic"] = RelicPicture;
    recipes["gold_pile"] = GoldPile;
    recipes["gem_pile"] = GemPile;
    recipes["relic_chest"] = RelicChest;
    recipes["help_icon"] = HelpIcon;
}

}  // namespace fen::atlasgen
