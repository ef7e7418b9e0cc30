// The session's run options: the seed of the game's random numbers and the battle trace.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/GameSession.h"
#include "battle/BattleTrace.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/runtime/Random.h"
#include "support/TempDir.h"

namespace {

// Takes the generator by reference, so the eight draws advance the caller's own. Two generators
// count as equal only when all eight values match in order.
std::vector<int> Draws(fen::Random& random) {
    std::vector<int> out;
    for (int i = 0; i < 8; ++i) {
        out.push_back(random.NextInt(1000000));
    }
    return out;
}

// The directory is declared before the session, so it is destroyed after it and outlives
// everything the session keeps there.
struct Booted {
    fen::test::TempDir dir;
    std::unique_ptr<GameSession> session;

    explicit Booted(GameOptions options) {
        // Clears the process-wide state the previous pass left behind before a new session is
        // built on it.
        fen::ProcessState::ResetAll();
        options.dataDir = dir.Path() / "data";
        options.assetsDir = fen::test::SourceAssetsDir();
        session = std::make_unique<GameSession>(std::move(options));
        EXPECT_TRUE(session->Boot());
    }
};

}  // namespace

TEST(OptionsTest, ASeedMakesTheGamesDrawsRepeatFromTheLogoSceneOn) {
    // Zero must count as a real seed and not as "none given"; the last value is the largest a
    // 64-bit seed can hold.
    for (const std::uint64_t seed : {0ull, 7ull, 18446744073709551615ull}) {
        GameOptions options;
        options.seed = seed;
        Booted run(std::move(options));
        fen::Random expected(seed);
        EXPECT_EQ(Draws(fen::Random::Default()), Draws(expected)) << seed;
    }
}

TEST(OptionsTest, TheBattleTraceWritesItsLinesOnlyWhenAsked) {
    for (const bool bTrace : {false, true}) {
        // Made before the session and anew in each pass, so it covers the boot and holds no lines
        // of the pass before.
        fen::ScopedLogCapture log;
        GameOptions options;
        options.traceBattle = bTrace;
        Booted run(std::move(options));
        EXPECT_EQ(BattleTrace::Enabled(), bTrace);
        BattleTrace::BattleStart(3);
        BattleTrace::ShipSailed(0, 1001);
        BattleTrace::ShipLanded(1001, 13);
        BattleTrace::UnitDied(false, 501, 1001);
        BattleTrace::BuildingDown("Building_1");
        BattleTrace::BattleEnd(STAGE_RESULT::VICTORY, 3, 1500);
        const std::vector<std::string> lines = {
            "TRACE, battle start, stage 3",
            "TRACE, ship sailed, row 0, troop 1001",
            "TRACE, ship landed, troop 1001, members 13",
            "TRACE, unit died, ENEMY, kind 501, military 1001",
            "TRACE, building down, Building_1",
            "TRACE, battle end, VICTORY, stars 3, gold 1500",
        };
        for (const std::string& line : lines) {
            EXPECT_EQ(log->Has(line), bTrace) << line;
        }
        // Catches trace lines beyond the six listed: exactly 6 with the trace on, 0 with it off.
        EXPECT_EQ(log->Count("TRACE, "), bTrace ? lines.size() : 0u);
    }
    // A fresh process state has the trace off again.
    fen::ProcessState::ResetAll();
    EXPECT_FALSE(BattleTrace::Enabled());
}
