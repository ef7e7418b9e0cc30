/*
 * Sorts a failed save write into damage, full disk or other, and turns a run of failures into one
 * pending message for the player. Save writes and preferences share m_told: the first failure sets
 * it, and a success of either kind clears it. Damage is kept apart in m_damaged, which nothing
 * here clears, so WritesAllowed stays false from then on. The message waits in m_pendingTell until
 * TakeTold collects it, while the reasons and failed keys stay behind for the two summary texts.
 */
#include "gamedata/savedb/SaveHealth.h"

#include "gamedata/savedb/LocalDBHonorInfo.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "platform/core/Log.h"
#include "platform/storage/SqliteError.h"

namespace {

std::string SaveFileName() {
    if (const fen::SqliteDatabase* db = LocalDatabase::Current()) {
        return db->Path().string();
    }
    return std::string(LocalDatabase::kFileName);
}

}  // namespace

void SaveHealth::OnWriteFailed(std::string_view what, const std::exception& error) {
    // An exception that is not a SqliteError counts as Other, so the player gets the cannot-write
    // text.
    const auto* sqlite = dynamic_cast<const fen::SqliteError*>(&error);
    const fen::StorageFault fault = sqlite != nullptr ? sqlite->Fault() : fen::StorageFault::Other;
    const bool damage = fault == fen::StorageFault::Damaged;
    const std::string file = SaveFileName();
    // Kept even when nothing is logged or told, so UnsavedMessage gives the latest reason and not
    // the first of the run.
    m_lastReason = error.what();
    // Once per run of failures, as the player is told: the flush retries every frame.
    if (!m_told || (damage && !m_damaged)) {
        fen::Log::Error("ERROR, the save " + file + " did not take " + std::string(what) + " : " + m_lastReason);
    }
    if (damage && !m_damaged) {
        m_damaged = true;
        m_damagedFile = file;
        m_damageReason = m_lastReason;
        // After a full disk the pending pair may still be 3090, 3091; clearing the flag lets
        // TellOnce replace it with 3090, 3093.
        m_told = false;  // damage is news even in a run of failures
        TellOnce(kTextDamaged);
        return;
    }
    if (!m_damaged) {
        TellOnce(fault == fen::StorageFault::DiskFull ? kTextDiskFull : kTextCannotWrite);
    }
}

void SaveHealth::OnPreferenceFailed(std::string_view key, std::string_view reason) {
    m_preferenceReason = std::string(reason);
    if (m_failedPreferences.find(std::string(key)) == std::string::npos) {
        m_failedPreferences += (m_failedPreferences.empty() ? "" : ", ") + std::string(key);
    }
    // Only text arrives here, with no fault code, so a full disk is recognised by its wording.
    TellOnce(reason.find("No space") != std::string_view::npos ? kTextDiskFull : kTextPreferences);
}

void SaveHealth::TellOnce(int contentText) {
    if (m_told) {
        return;
    }
    m_told = true;
    m_pendingTell = std::make_pair(kTextTitle, contentText);
}

std::optional<std::pair<int, int>> SaveHealth::TakeTold() {
    auto told = m_pendingTell;
    m_pendingTell.reset();
    return told;
}

std::string SaveHealth::DamageMessage() const {
    if (!m_damaged) {
        return {};
    }
    return "the save " + m_damagedFile + " is damaged (" + m_damageReason +
           "); nothing was written into it after that, so it was left as it was found then; move it away to start a "
           "new save, or put back a copy of it";
}

void SaveHealth::OnPreferenceStored() {
    // The store writes its whole file: every value failed before went with it.
    m_told = false;
    m_failedPreferences.clear();
}

std::string SaveHealth::UnsavedMessage() const {
    std::string what;
    const LocalDBPlayerInfo& player = LocalDBPlayerInfo::Instance();
    if (player.IsDirty()) {
        what = "the latest gold, gems, stage and settings of the player";
    }
    if (LocalDBHonorInfo::Instance().IsDirty()) {
        what += (what.empty() ? "" : " and ") + std::string("the latest honor");
    }
    std::string message;
    if (!what.empty()) {
        message = SaveFileName() + " did not take " + what + " (" + m_lastReason + ")";
    }
    if (!m_failedPreferences.empty()) {
        message += (message.empty() ? "" : "; ") + std::string("the preferences ") + m_failedPreferences +
                   " were not stored (" + m_preferenceReason + ")";
    }
    return message;
}
