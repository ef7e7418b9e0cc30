/*
 * Holds the fixed tables of effect and music clips and derives file names and node names from an
 * entry's path. RenderClip picks the sound to synthesise from an entry, by sort number for effects
 * and by path for music, and CheckSounds walks the combined list to compare the files on disk with
 * it. The paths are views of string literals, so entries can be copied freely and stay valid for
 * the whole run.
 */
#include "Catalogue.h"

namespace fen::soundsynth {

namespace {

// Volumes balance the clips against each other: frequent battle sounds sit lower than one-off UI cues.
ClipEntry Fx(int sort, std::string_view path, double volume) {
    // The values follow the field order of ClipEntry, so reordering that struct means changing
    // this line and the one in Bgm.
    return {sort, path, volume, ClipKind::Effect};
}
// Music has no sort number and is told apart by path alone, which is also the key RenderClip uses
// to find the song. Each track has full volume.
ClipEntry Bgm(std::string_view path) {
    return {0, path, 1.0, ClipKind::Music};
}

}  // namespace

// Sort numbers run from 1 to 51 without gaps, in list order. RenderClip passes the number to the
// synthesiser, so renumbering a row changes which sound its path receives. The volume must equal
// the one in the clip's template, and the path spelling is the file name on disk, so changing
// either means changing the files too.
const std::vector<ClipEntry>& EffectClips() {
    // Built once, on the first call, and never deleted, so the returned reference stays usable
    // even while other statics are destroyed at exit.
    static const auto* clips = new std::vector<ClipEntry>{
        Fx(1, "Sound/Effect/MoveEffectSound", 0.7),
        Fx(2, "Sound/UI/UIClick", 0.8),
        Fx(3, "Sound/Effect/Alarm_BoundaryWarnning", 0.7),
        Fx(4, "Sound/Effect/SpaceShipExplosion", 0.8),
        Fx(5, "Sound/Effect/UIBtnClick", 0.8),
        Fx(6, "Sound/Battle/Bow", 0.6),
        Fx(7, "Sound/Battle/Attack_INFANTRY", 0.6),
        Fx(8, "Sound/Battle/Attack_SPEAR", 0.6),
        Fx(9, "Sound/Battle/Attack_ARROW", 0.5),
        Fx(10, "Sound/Battle/Attack_CATAPULTA", 0.7),
        Fx(11, "Sound/Battle/Attacked_INFANTRY", 0.6),
        Fx(12, "Sound/Battle/Attacked_SPEAR", 0.6),
        Fx(13, "Sound/Battle/Attacked_ARROW", 0.5),
        Fx(14, "Sound/Battle/Attacked_CAVALRY", 0.6),
        Fx(15, "Sound/Battle/AttackBlock_INFANTRY", 0.5),
        Fx(16, "Sound/Battle/AttackBlock_SPEAR", 0.5),
        Fx(17, "Sound/Battle/AttackBlock_ARROW", 0.5),
        Fx(18, "Sound/Battle/Walk_INFANTRY", 0.5),
        Fx(19, "Sound/Battle/Walk_CAVALRY", 0.5),
        Fx(20, "Sound/UI/UIClick_Hero", 0.8),
        Fx(21, "Sound/UI/UIOpen", 0.7),
        Fx(22, "Sound/UI/UIClose", 0.7),
        Fx(23, "Sound/UI/UIClick_TouchScreen", 0.6),
        Fx(24, "Sound/UI/UIGoldLess", 0.8),
        Fx(25, "Sound/UI/UILevelUpHero", 0.8),
        Fx(26, "Sound/UI/UITapClick", 0.8),
        Fx(27, "Sound/UI/UIHeroSolSlotClick", 0.8),
        Fx(28, "Sound/UI/UIHeroSolSlotMove", 0.7),
        Fx(29, "Sound/UI/UISolFire", 0.8),
        Fx(30, "Sound/UI/UItPromotionExploreEnd", 0.8),
        Fx(31, "Sound/UI/UIRelicExploreEnd", 0.8),
        Fx(32, "Sound/UI/UIRelicAcquire", 0.9),
        Fx(33, "Sound/UI/UIRelicAcquireCollapse", 0.8),
        Fx(34, "Sound/UI/UIStageClick", 0.8),
        Fx(35, "Sound/UI/UIStageStart", 0.9),
        Fx(36, "Sound/UI/UIStageShipSpawn", 0.8),
        Fx(37, "Sound/UI/UIVictory", 1.0),
        Fx(38, "Sound/UI/UIVictoryOk", 0.8),
        Fx(39, "Sound/UI/UILose", 1.0),
        Fx(40, "Sound/UI/UIReinCarnationOk", 0.9),
        Fx(41, "Sound/UI/UIShopClickTab", 0.8),
        Fx(42, "Sound/UI/UIShop_NoPurchase", 0.8),
        Fx(43, "Sound/UI/UIShopOk_Gem", 0.9),
        Fx(44, "Sound/UI/UIShopOk_Gold", 0.9),
        Fx(45, "Sound/UI/UIShopOk_Hero", 0.9),
        Fx(46, "Sound/UI/UIShopOk_Relic", 0.9),
        Fx(47, "Sound/UI/UIHeroPutOn", 0.8),
        Fx(48, "Sound/UI/UIHeroPutOff", 0.8),
        Fx(49, "Sound/UI/UIGemLevelUp", 0.9),
        Fx(50, "Sound/UI/UIGemAcquireOk", 0.9),
        Fx(51, "Sound/UI/UI_MOVE_TILE_TOUCH", 0.6),
    };
    return *clips;
}

// 18 tracks, kept alive in the same way as the effects. A path added here also needs a song that
// FindSong knows, or RenderClip returns an empty file.
const std::vector<ClipEntry>& MusicClips() {
    static const auto* clips = new std::vector<ClipEntry>{
        Bgm("Sound/BGM/SceneInit"),     Bgm("Sound/BGM/SceneLobby"),    Bgm("Sound/BGM/SceneBattle_1"),
        Bgm("Sound/BGM/SceneBattle_2"), Bgm("Sound/BGM/SceneBattle_3"), Bgm("Sound/BGM/SceneBattle_4"),
        Bgm("Sound/BGM/SceneBattle_5"), Bgm("Sound/BGM/SceneBattle_6"), Bgm("Sound/BGM/SceneBattle_7"),
        Bgm("Sound/BGM/BGMTutorial"),   Bgm("Sound/BGM/Scenario/1"),    Bgm("Sound/BGM/Scenario/2"),
        Bgm("Sound/BGM/Scenario/3"),    Bgm("Sound/BGM/Scenario/4"),    Bgm("Sound/BGM/Scenario/5"),
        Bgm("Sound/BGM/Scenario/6"),    Bgm("Sound/BGM/Scenario/7"),    Bgm("Sound/BGM/Scenario/8"),
    };
    return *clips;
}

std::vector<ClipEntry> AllClips() {
    // Starts from a copy, so callers may change the result without touching the shared tables. It
    // holds 51 + 18 = 69 entries.
    std::vector<ClipEntry> all = EffectClips();
    all.insert(all.end(), MusicClips().begin(), MusicClips().end());
    return all;
}

std::string ClipFile(const ClipEntry& entry) {
    // The extension has to agree with the encoder RenderClip chooses for the kind.
    // "Sound/Battle/Bow" becomes "Sound/Battle/Bow.wav".
    return std::string(entry.path) + (entry.kind == ClipKind::Effect ? ".wav" : ".ogg");
}

std::string TemplateFile(const ClipEntry& entry) {
    return std::string(entry.path) + ".json";
}

std::string_view NodeName(const ClipEntry& entry) {
    // The result is a view into the entry's path, not a new string. "Sound/BGM/Scenario/1" gives
    // "1", and a path without a slash is returned whole.
    const auto slash = entry.path.rfind('/');
    return slash == std::string_view::npos ? entry.path : entry.path.substr(slash + 1);
}

}  // namespace fen::soundsynth
