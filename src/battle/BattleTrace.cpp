/*
 * Turns battle events into single log lines, written only while one shared flag is on. Each event
 * method builds its text and hands it to Line, which tests the flag and adds the common prefix.
 * SetEnabled switches the flag, and a registered reset turns it off again.
 */
#include "battle/BattleTrace.h"

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

void BattleTrace::SetEnabled(bool bEnabled) {
    // The initialiser of a function static runs on the first call only, so the reset is registered
    // once however often the trace is switched.
    static const bool registered = [] {
        fen::ProcessState::RegisterReset("BattleTrace", [] { ms_bEnabled = false; });
        return true;
    }();
    (void)registered;
    ms_bEnabled = bEnabled;
}

void BattleTrace::Line(const std::string& text) {
    if (ms_bEnabled) {
        fen::Log::Information("TRACE, " + text);
    }
}

void BattleTrace::BattleStart(int iStage) {
    Line("battle start, stage " + std::to_string(iStage));
}

void BattleTrace::ShipSailed(int iRow, std::int64_t i64Troop) {
    Line("ship sailed, row " + std::to_string(iRow) + ", troop " + std::to_string(i64Troop));
}

void BattleTrace::ShipLanded(std::int64_t i64Troop, int iMembers) {
    Line("ship landed, troop " + std::to_string(i64Troop) + ", members " + std::to_string(iMembers));
}

void BattleTrace::UnitDied(bool bPlayer, std::int64_t i64Kind, std::int64_t i64MilitaryID) {
    Line(std::string("unit died, ") + (bPlayer ? "PLAYER" : "ENEMY") + ", kind " + std::to_string(i64Kind) +
         ", military " + std::to_string(i64MilitaryID));
}

void BattleTrace::BuildingDown(std::string_view strName) {
    Line("building down, " + std::string(strName));
}

void BattleTrace::BattleEnd(STAGE_RESULT eResult, int iStars, std::int64_t i64Gold) {
    Line("battle end, " + std::string(EnumName(eResult)) + ", stars " + std::to_string(iStars) + ", gold " +
         std::to_string(i64Gold));
}
