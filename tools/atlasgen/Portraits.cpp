// Portraits: a head-and-shoulders figure on a round-cornered card, the class told by headgear, armour colour and
// the weapon badge, the rank by the badge's rim and its pips.
#include <algorithm>
#include <cmath>

#include "Recipes.h"
#include "Scaled.h"

namespace fen::atlasgen {

namespace {

// What Bust needs to know to draw one figure. Fields a caller leaves alone keep these defaults,
// which is how Figure gets its trim colour. The names are plain strings, and an unknown one has
// different effects: Glyph throws on a weapon, while Headgear draws nothing for a head it does not
// know.
struct PortraitLook {
    Color back = Hex(0x4a6a9a);
    Color skin = Hex(0xf0c08c);
    Color hair = Hex(0x5a3a22);
    Color armor = Hex(0x8a96aa);
    Color trim = Hex(0xc9a25a);
    std::string hairStyle = "short";  // short, long, bald
    std::string head = "none";        // none, helm, plume, hood, cap, crown, circlet, hat, horned
    std::string weapon = "sword";     // badge glyph
    bool beard = false;
    int pips = 0;
    std::string mood = "normal";  // normal, smile, point
    bool card = true;             // false: the figure alone, for the story pictures
};

// Draws the badge symbol around (cx, cy) in the same 128-unit grid as the rest of the figure. This
// is also where a weapon name is checked, so a new weapon needs a branch here before a description
// or the class table can use it.
void Glyph(const Scaled& f, const std::string& weapon, double cx, double cy) {
    const Color steel = Hex(0xe4e8f0);
    const Color wood = Hex(0xa8743c);
    if (weapon == "sword" || weapon == "greatsword") {
        // The blade reaches 0.7 of len along each axis, so a sword spans 7 units each way from the
        // centre and a greatsword 9.1.
        const double len = weapon == "sword" ? 10 : 13;
        f.Flat(f.Line(cx - len * 0.7, cy + len * 0.7, cx + len * 0.7, cy - len * 0.7, weapon == "sword" ? 2 : 3),
               steel);
        f.Flat(f.Line(cx - 8, cy + 1, cx - 1, cy + 8, 1.8), Hex(0xf0b030));
    } else if (weapon == "shield") {
        f.Flat(f.Poly({{cx - 9, cy - 10}, {cx + 9, cy - 10}, {cx + 9, cy}, {cx, cy + 11}, {cx - 9, cy}}), steel);
        f.Flat(f.Box(cx - 1.5, cy - 8, cx + 1.5, cy + 7), Hex(0xc83a3a));
    } else if (weapon == "spear" || weapon == "lance" || weapon == "halberd") {
        f.Flat(f.Line(cx - 10, cy + 10, cx + 6, cy - 6, 1.6), wood);
        f.Flat(f.Poly({{cx + 11, cy - 11}, {cx + 2, cy - 7}, {cx + 7, cy - 2}}), steel);
        if (weapon == "halberd")
            f.Flat(f.Poly({{cx + 1, cy - 9}, {cx - 6, cy - 12}, {cx - 3, cy - 3}}), steel);
        if (weapon == "lance")
            f.Flat(f.Circle(cx - 4, cy + 4, 4), Hex(0xc83a3a));
    } else if (weapon == "bow") {
        f.Flat(
            Intersect(f.Circle(cx + 6, cy, 13), Grow(Subtract(f.Circle(cx + 6, cy, 13), f.Circle(cx + 6, cy, 11)), 0)),
            wood);
        f.Flat(Intersect(Subtract(f.Circle(cx + 4, cy, 13), f.Circle(cx + 4, cy, 10.5)),
                         f.Box(cx - 12, cy - 12, cx + 1, cy + 12)),
               wood);
        f.Flat(f.Line(cx - 1, cy - 10, cx - 1, cy + 10, 0.7), steel);
    } else if (weapon == "crossbow") {
        f.Flat(f.Line(cx, cy - 8, cx, cy + 10, 2), wood);
        // The difference of two circles is a ring 2.5 units thick, and the box keeps the part
        // above cy, which leaves an arc.
        f.Flat(Intersect(Subtract(f.Circle(cx, cy + 4, 12), f.Circle(cx, cy + 4, 9.5)),
                         f.Box(cx - 12, cy - 9, cx + 12, cy)),
               steel);
    } else if (weapon == "staff") {
        f.Flat(f.Line(cx - 7, cy + 10, cx + 5, cy - 6, 1.8), wood);
        f.Flat(f.Circle(cx + 6, cy - 7, 4), Hex(0x7ad0ff));
    } else if (weapon == "horse") {
        f.Flat(Subtract(f.Circle(cx, cy, 10), f.Circle(cx, cy, 6)), steel);
        f.Flat(f.Box(cx - 4, cy + 2, cx + 4, cy + 12), Hex(0x2c3a56));
    } else if (weapon == "hammer") {
        f.Flat(f.Line(cx - 8, cy + 8, cx + 4, cy - 4, 1.8), wood);
        // Rotate works in image pixels, unlike the shapes made through f, so its pivot has to be
        // multiplied by f.s. The pivot is the centre of the box, (cx + 6, cy - 9), which lets the
        // head tilt in place.
        f.Flat(Rotate(f.Box(cx + 0, cy - 14, cx + 12, cy - 4, 1), cx * f.s + 6 * f.s, cy * f.s - 9 * f.s, 45), steel);
    } else if (weapon == "crown") {
        f.Flat(f.Poly({{cx - 10, cy + 6},
                       {cx - 10, cy - 6},
                       {cx - 5, cy},
                       {cx, cy - 9},
                       {cx + 5, cy},
                       {cx + 10, cy - 6},
                       {cx + 10, cy + 6}}),
               Hex(0xf6c544));
    } else if (weapon == "wand") {
        f.Flat(f.Line(cx - 8, cy + 8, cx + 6, cy - 6, 1.6), Hex(0x5a3a8a));
        f.Flat(f.Poly({{cx + 8, cy - 12}, {cx + 11, cy - 6}, {cx + 4, cy - 4}}), Hex(0xfff27a));
    } else {
        throw std::runtime_error("no weapon badge \"" + weapon + "\"");
    }
}

// Called by Bust after the face, so what is drawn here lies over hair and forehead. A head of
// "none" matches no branch and adds nothing.
void Headgear(const Scaled& f, const PortraitLook& look) {
    const Color metal = Shade(look.armor, 1.15);
    if (look.head == "helm" || look.head == "plume" || look.head == "horned") {
        if (look.head == "plume")
            f.Ink(f.Ellipse(64, 26, 9, 16), Shade(look.trim, 0.9));
        if (look.head == "horned") {
            f.Ink(f.Poly({{42, 40}, {30, 18}, {36, 42}}), Hex(0xf2ead8));
            f.Ink(f.Poly({{86, 40}, {98, 18}, {92, 42}}), Hex(0xf2ead8));
        }
        // Cutting the circle off at y 58 leaves a dome, and the band drawn next, from 52 to 60,
        // hides the cut. The strip down the nose comes last so that it lies over both the band and
        // the face.
        f.Ink(Intersect(f.Circle(64, 60, 29), f.Box(20, 20, 108, 58)), f.Down(30, Shade(metal, 1.2), 58, metal));
        f.Ink(f.Box(34, 52, 94, 60, 3), Shade(metal, 0.8));
        f.Flat(f.Box(61, 55, 67, 72, 2), Shade(metal, 0.7));
    } else if (look.head == "hood") {
        // The ellipse is cut out as the opening for the face. Bust has already drawn a darker disc
        // behind the face, which shows wherever the opening is wider than the face.
        f.Ink(Subtract(f.Circle(64, 64, 33), f.Ellipse(64, 70, 21, 24)), look.armor);
    } else if (look.head == "cap") {
        f.Ink(Intersect(f.Ellipse(64, 52, 28, 22), f.Box(20, 20, 108, 54)), metal);
        f.Ink(f.Box(34, 49, 94, 56, 3), Shade(metal, 0.8));
    } else if (look.head == "hat") {
        f.Ink(f.Poly({{64, 6}, {84, 46}, {44, 46}}), look.armor);
        f.Ink(f.Ellipse(64, 47, 34, 6), Shade(look.armor, 0.8));
        f.Flat(f.Circle(70, 30, 3), Hex(0xfff27a));
    }
    if (look.head == "crown" || look.head == "circlet") {
        if (look.head == "crown")
            f.Ink(f.Poly({{42, 44}, {40, 22}, {52, 34}, {64, 16}, {76, 34}, {88, 22}, {86, 44}}),
                  f.Down(16, Hex(0xfff27a), 44, Hex(0xd8901c)));
        else
            f.Ink(f.Box(40, 42, 88, 47, 2), Hex(0xf6c544));
        // The stone is placed after the gold it sits on, lower for the circlet because its band
        // lies between y 42 and 47.
        f.Flat(f.Circle(64, look.head == "crown" ? 36 : 44, 3), Hex(0xd83a4a));
    }
}

// Paints the figure from back to front, so the order of the calls decides what hides what.
// Positions are on a 128-unit grid scaled by the image width alone: a width of 256 gives f.s = 2.
// The height plays no part in the scale, so an image should be square for the figure to fit.
void Bust(Image& image, const PortraitLook& look) {
    const Scaled f{image, image.width / 128.0};
    if (look.card)
        f.Ink(f.Box(3, 3, 125, 125, 14),
              Radial(64 * f.s, 40 * f.s, 100 * f.s, Shade(look.back, 1.3), Shade(look.back, 0.7)));
    // Long hair falls behind the shoulders.
    if (look.hairStyle == "long" && look.head != "hood")
        f.Ink(f.Box(38, 52, 90, 100, 14), look.hair);
    // On a card the body stops at 123.5, short of the card's edge at 125, so the card still frames
    // it. Without a card it runs to the bottom of the grid.
    const double bottom = look.card ? 123.5 : 128;
    const Sdf body = Intersect(f.Ellipse(64, 128, 48, 36), f.Box(0, 0, 128, bottom, 0));
    f.Ink(body, f.Down(92, Shade(look.armor, 1.1), 124, Shade(look.armor, 0.8)));
    // The neck goes on after the body and before the face, so the chin overlaps its top.
    f.Ink(f.Box(56, 80, 72, 98, 4), Shade(look.skin, 0.9));
    f.Ink(Intersect(f.Circle(28, 108, 13), f.Box(0, 0, 128, bottom)), Shade(look.armor, 1.2));
    f.Ink(Intersect(f.Circle(100, 108, 13), f.Box(0, 0, 128, bottom)), Shade(look.armor, 1.2));
    f.Flat(f.Box(58, 100, 70, bottom - 0.5, 2), look.trim);
    // The inside of the hood, which must come before the face. Headgear later lays the hood itself
    // over it with a slightly larger radius, 33 against 31.
    if (look.head == "hood")
        f.Ink(f.Circle(64, 64, 31), Shade(look.armor, 0.8));
    f.Ink(f.Ellipse(64, 64, 22, 25), f.Down(40, Shade(look.skin, 1.08), 90, Shade(look.skin, 0.92)));
    // Hair on the crown of the head is left out for headgear that encloses it. Cap, hat, crown and
    // circlet still get it, since hair shows around them.
    if (look.hairStyle != "bald" && look.head != "hood" && look.head != "helm" && look.head != "plume" &&
        look.head != "horned")
        f.Ink(Intersect(f.Ellipse(64, 56, 24, 20), f.Box(0, 0, 128, 56)), look.hair);
    // The beard starts at y 76 and has to precede the mouth, which sits at about 78 and would
    // otherwise be covered.
    if (look.beard)
        f.Ink(Intersect(f.Ellipse(64, 76, 20, 17), f.Box(0, 76, 128, 128)), look.hair);
    f.Flat(f.Circle(55, 65, 2.8), Ink());
    f.Flat(f.Circle(73, 65, 2.8), Ink());
    f.Flat(f.Line(51, 58, 58, 57, 1.2), Shade(look.hair, 0.8));
    f.Flat(f.Line(70, 57, 77, 58, 1.2), Shade(look.hair, 0.8));
    // Taking the smaller, higher circle from the larger one leaves a crescent that is thickest at
    // the bottom, from y 75.5 to 79 at the middle, and the box trims its tips. A mood other than
    // these two gets the straight mouth.
    if (look.mood == "smile" || look.mood == "point")
        f.Flat(Intersect(Subtract(f.Circle(64, 71, 8), f.Circle(64, 69, 6.5)), f.Box(0, 72, 128, 128)), Ink());
    else
        f.Flat(f.Line(59, 78, 69, 78, 1.3), Ink());
    // Must follow the face and its features, or the face would paint over the nose strip of a helm
    // and the edge of a hood.
    Headgear(f, look);
    if (look.mood == "point") {
        // The raised hand on the free side, away from the badge.
        f.Ink(f.Line(26, bottom - 4, 18, 86, 7), look.armor);
        f.Ink(f.Line(18, 76, 14, 54, 2.6), look.skin);
        // The hand is drawn last because its circle, from y 73 to 87, hides both the end of the
        // sleeve at 86 and the root of the finger at 76.
        f.Ink(f.Circle(18, 80, 7), look.skin);
    }
    // A figure without a card ends here, so its weapon, pips and trim rim are ignored and the
    // weapon name is not checked.
    if (!look.card)
        return;
    f.Ink(f.Circle(104, 104, 15), f.Down(89, Hex(0x2c3a56), 119, Hex(0x1a2236)));
    f.Flat(f.Ring(104, 104, 13.5, 1.6), look.trim);
    Glyph(f, look.weapon, 104, 104);
    // Diamonds 8 units high, one every 11 units down the left side. Soldier allows at most nine,
    // and the ninth ends at 22 + 8 * 11 = 110, still within the card. The 14.0 forms keep the
    // point coordinates as doubles, which the brace lists need to avoid a narrowing conversion.
    for (int i = 0; i < look.pips; ++i)
        f.Ink(f.Poly({{14, 14.0 + i * 11}, {18, 18.0 + i * 11}, {14, 22.0 + i * 11}, {10, 18.0 + i * 11}}), look.trim);
}

// Soldier picks from these two tables with % 5, so the divisor there must change along with the
// number of entries. Reordering them changes the look of soldiers already drawn.
const Color kSkins[] = {Hex(0xf3c89c), Hex(0xe2a878), Hex(0xc98c5a), Hex(0x9a6238), Hex(0xf8d8b8)};
const Color kHairs[] = {Hex(0x3a2614), Hex(0x6a4424), Hex(0x1c1c22), Hex(0xb07838), Hex(0x8a8a92)};

// Splits the tiers into thirds, multiplying instead of dividing so no integer rounding creeps in.
// With five tiers, tier 1 gets the first colour, 2 and 3 the second, 4 and 5 the last. A class
// with a single tier gets the last, gold one.
Color RankTrim(int tier, int tiers) {
    if (tier * 3 <= tiers)
        return Hex(0xc07a44);
    if (tier * 3 <= tiers * 2)
        return Hex(0xd0d6e2);
    return Hex(0xf6c544);
}

// Builds a soldier from the class name and tier alone. Nothing here is random: skin, hair and
// beard are computed from those two, so the same description gives the same look each time, which
// comparing files with a fresh drawing depends on.
Image Soldier(const DrawInput& in) {
    const std::string sort = StringValue(in.desc, "sort", "");
    const int tier = IntValue(in.desc, "tier", 1);
    const int tiers = IntValue(in.desc, "tiers", 3);
    // A tier of at least 1 and at most tiers also rules out a tiers value of zero or less.
    if (tier < 1 || tier > tiers || tiers > 9)
        throw std::runtime_error("tier outside 1 to \"tiers\" (at most 9)");
    struct ClassLook {
        const char* sort;
        unsigned back, armor;
        const char* head;
        const char* weapon;
    };
    // The sort is matched exactly, case included. Head and weapon must be names that Headgear and
    // Glyph know; a misspelt head would not be reported, because the list in HeroLook is not
    // consulted for soldiers.
    static const ClassLook kClasses[] = {
        {"INFANTRY", 0x8a4a3a, 0x9a7a5a, "cap", "sword"},
        {"SHIELD_INFANTRY", 0x3a5a8a, 0x8a9ab4, "helm", "shield"},
        {"TWOHANDED", 0x5a3a6a, 0x7a8092, "plume", "greatsword"},
        {"SPEAR", 0x4a7a4a, 0x8a9a6a, "cap", "spear"},
        {"ARCHER", 0x3a6a3a, 0x4a7a3a, "hood", "bow"},
        {"POLEARM", 0x8a6a2a, 0x9a8a6a, "helm", "halberd"},
        {"CAVALRY", 0x2a5a7a, 0xa4b0c4, "plume", "horse"},
        {"CAVALRY_SPEAR", 0x5a2a4a, 0x9aa0b8, "plume", "lance"},
        {"STAFF", 0x6a5a3a, 0x8a6a4a, "hood", "staff"},
        {"CROSSBOW", 0x2a6a6a, 0x6a8a8a, "cap", "crossbow"},
    };
    for (const ClassLook& c : kClasses) {
        if (sort != c.sort)
            continue;
        PortraitLook look;
        look.back = Hex(c.back);
        // Higher ranks wear brighter armour.
        look.armor = Shade(Hex(c.armor), 0.85 + 0.3 * (tier - 1) / std::max(1, tiers - 1));
        look.trim = RankTrim(tier, tiers);
        look.head = c.head;
        look.weapon = c.weapon;
        // Varies the faces by tier and by the length of the class name. INFANTRY has 8 letters, so
        // tier 1 takes skin (7 + 8) % 5 = 0 and hair (3 + 8) % 5 = 1, and has a beard as 1 + 8
        // divides by 3. Renaming a class to a different length therefore changes its faces.
        look.skin = kSkins[(tier * 7 + static_cast<int>(sort.size())) % 5];
        look.hair = kHairs[(tier * 3 + static_cast<int>(sort.size())) % 5];
        look.beard = (tier + static_cast<int>(sort.size())) % 3 == 0;
        look.pips = tier;
        Image image(in.desc.width, in.desc.height);
        Bust(image, look);
        return image;
    }
    throw std::runtime_error("no soldier class \"" + sort + "\"");
}

// Reads a hero's look from the description, each key being optional. Head, hair style and mood are
// checked here because the drawing code would pass over an unknown name without a word; the weapon
// is left to Glyph, which throws.
PortraitLook HeroLook(const DrawInput& in) {
    PortraitLook look;
    look.back = ColorValue(in.desc, "back", look.back);
    look.skin = ColorValue(in.desc, "skin", look.skin);
    look.hair = ColorValue(in.desc, "hair", look.hair);
    look.armor = ColorValue(in.desc, "armor", look.armor);
    // The fallback here is gold, not the struct's own trim colour.
    look.trim = ColorValue(in.desc, "trim", Hex(0xf6c544));
    look.hairStyle = StringValue(in.desc, "hairStyle", "short");
    look.head = StringValue(in.desc, "head", "none");
    look.weapon = StringValue(in.desc, "weapon", "sword");
    look.beard = IntValue(in.desc, "beard", 0) != 0;
    look.mood = StringValue(in.desc, "mood", "normal");
    static const char* kHeads[] = {"none", "helm", "plume", "hood", "cap", "crown", "circlet", "hat", "horned"};
    // The entries are C strings but look.head is a std::string, so the comparison is by content
    // and not by pointer.
    if (std::find(std::begin(kHeads), std::end(kHeads), look.head) == std::end(kHeads))
        throw std::runtime_error("no headgear \"" + look.head + "\"");
    if (look.hairStyle != "short" && look.hairStyle != "long" && look.hairStyle != "bald")
        throw std::runtime_error("no hair style \"" + look.hairStyle + "\"");
    if (look.mood != "normal" && look.mood != "smile" && look.mood != "point")
        throw std::runtime_error("no mood \"" + look.mood + "\"");
    return look;
}

// The two figures the story and the tutorial show, the same as their hero portraits.
PortraitLook Figure(const std::string& who) {
    PortraitLook look;
    if (who == "king") {
        look.back = Hex(0x7a3a8a);
        look.skin = Hex(0xf0c08c);
        look.hair = Hex(0x8a5a2a);
        look.armor = Hex(0x9a2a3a);
        look.head = "crown";
        look.weapon = "crown";
        look.beard = true;
    } else if (who == "theo") {
        look.back = Hex(0x3a6a9a);
        look.skin = Hex(0xf3c89c);
        look.hair = Hex(0xb07838);
        look.armor = Hex(0x4a6ab0);
        // The head stays "none" and there is no beard, both from the struct's defaults.
        look.weapon = "sword";
    } else {
        throw std::runtime_error("no figure \"" + who + "\"");
    }
    return look;
}

// Starts from the fixed look of the named figure and lets the description change mood, card and
// background; its other colours and its headgear cannot be overridden.
Image FigureRecipe(const DrawInput& in) {
    PortraitLook look = Figure(StringValue(in.desc, "who", ""));
    look.mood = StringValue(in.desc, "mood", "normal");
    look.card = IntValue(in.desc, "card", 1) != 0;
    look.back = ColorValue(in.desc, "back", look.back);
    Image image(in.desc.width, in.desc.height);
    Bust(image, look);
    return image;
}

Image Hero(const DrawInput& in) {
    Image image(in.desc.width, in.desc.height);
    Bust(image, HeroLook(in));
    return image;
}

}  // namespace

// Lets other drawing code place a figure in a larger picture. The image is square, as the scale in
// Bust needs, and with the card off the figure's background colour and weapon have no effect.
Image FigureAlone(int size, const std::string& who, const std::string& mood) {
    PortraitLook look = Figure(who);
    look.mood = mood;
    look.card = false;
    Image image(size, size);
    Bust(image, look);
    return image;
}

// The keys are the names a recipe is looked up by. Assigning through [] replaces an entry already
// stored under the same name.
void AddPortraitRecipes(std::map<std::string, Recipe>& recipes) {
    recipes["soldier"] = Soldier;
    recipes["hero"] = Hero;
    recipes["figure"] = FigureRecipe;
}

}  // namespace fen::atlasgen
