/*
 * Runs one backup or restore at a time as a chain of asynchronous steps. It opens the saved game,
 * then either encodes the local progress and commits it, or reads the bytes, checks them against
 * the tables and applies them to the save. Each step leads to the next one or to Finish, which
 * clears the busy flag and answers the caller. A request has a serial that its service callbacks
 * carry, so an answer that comes after the request was given up is dropped. Update has to run
 * every frame for an unanswered request to time out by itself.
 */
#include "gamedata/cloudsave/GoogleCloudManager.h"

#include <algorithm>
#include <map>

#include "framework/Preference/PlayerLocalInfoManager.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBHonorInfo.h"
#include "gamedata/savedb/LocalDBKingBuffManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBRelicManager.h"
#include "gamedata/savedb/LocalDBUserMapManager.h"
#include "gamedata/tables/TableBuffKingManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableMapManager.h"
#include "gamedata/tables/TableRelicManager.h"
#include "gamedata/tables/TextTableManager.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Time.h"
#include "platform/core/WallClock.h"
#include "platform/runtime/CalendarTime.h"
#include "platform/runtime/NrbfDecoder.h"
#include "platform/runtime/NrbfEncoder.h"

namespace {

// The holder is created on first use and never deleted. The registered reset only empties the
// function inside it, so the reference stays valid and NotSignedIn skips the notification until
// one is installed again.
GoogleCloudManager::Notifier& InstalledNotifier() {
    static auto* notifier = [] {
        auto* n = new GoogleCloudManager::Notifier();
        fen::ProcessState::RegisterReset("GoogleCloudManager.Notifier", [n] { *n = nullptr; });
        return n;
    }();
    return *notifier;
}

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

// The highest level of a contiguous run from 1 that the table has for the key.
template <class Lookup>
std::int32_t MaxLevel(Lookup&& hasLevel) {
    // Stops at the first gap: with levels 1, 2, 3 and 5 the result is 3, and it is 0 when level 1
    // is missing. The cap of 10000 ends the loop even for a lookup that never says no.
    std::int32_t level = 0;
    while (level < 10000 && hasLevel(level + 1)) {
        ++level;
    }
    return level;
}

}  // namespace

void GoogleCloudManager::SetNotifier(Notifier notifier) {
    InstalledNotifier() = std::move(notifier);
}

fen::TimeSpan GoogleCloudManager::PlayedTimeNow() {
    constexpr std::int64_t kEpochUtcMs = 1577836800000;  // 2020-01-01 00:00 UTC
    const std::int64_t since = fen::WallClock::Current().UtcMilliseconds() - kEpochUtcMs;
    // A device clock set before 2020 gives a played time of zero rather than a negative one.
    return fen::TimeSpan::FromTicks(std::max<std::int64_t>(0, since) * fen::TimeSpan::TicksPerMillisecond);
}

bool GoogleCloudManager::IsLogin() const {
    return fen::GameServices::Current().IsAuthenticated();
}

// Runs before StartRequest, so it answers directly instead of through Finish: there is no busy
// flag to clear and no serial to retire.
void GoogleCloudManager::NotSignedIn(const OnResultCallback& callback) {
    if (const Notifier& notify = InstalledNotifier()) {
        notify(TextTableManager::Instance().GetTextByIndex(2018), 3.0f);
    }
    Answer(callback, false);
}

void GoogleCloudManager::Finish(const OnResultCallback& callback, bool result) {
    // Cleared before the answer, so that the callback can start the next backup or restore at once
    // instead of being refused as busy.
    m_bBusy = false;
    Answer(callback, result);
}

void GoogleCloudManager::Answer(const OnResultCallback& callback, bool result) {
    // A callback that starts the next request replaces the stored one while it runs: call a copy.
    if (const OnResultCallback call = callback) {
        call(result);
    }
}

bool GoogleCloudManager::RefuseWhileBusy(const OnResultCallback& callback, const char* what) {
    if (!m_bBusy) {
        return false;
    }
    // This wait is measured on the wall clock, while Update counts the engine's real ticks.
    // Whichever reaches the limit first gives the request up.
    const std::int64_t waited = fen::WallClock::Current().UtcMilliseconds() - m_i64RequestStartMs;
    // A request 59,999 ms old still turns the new one away; at 60,000 ms it is given up and the
    // new one may go on.
    if (waited < kStuckRequestMs) {
        // The running request owns the callbacks; this one is turned away at once.
        fen::Log::Error(std::string("ERROR, GoogleCloudManager, ") + what + ", a backup or restore is still running");
        Answer(callback, false);
        return true;
    }
    // A service that never answered must not block backups for the rest of the session: give that request up.
    GiveUp();
    return false;
}

void GoogleCloudManager::GiveUp() {
    fen::Log::Warning("WARNING, GoogleCloudManager, a request that never answered is given up");
    // The old serial stops matching from here on, so an answer that still arrives is dropped by
    // IsCurrent even if the failure callback starts a new request straight away.
    ++m_iRequestSerial;
    // m_bBusySave tells which direction is running, and so which of the two stored callbacks has
    // to hear the failure.
    Finish(m_bBusySave ? m_OnCallbackSaveResult : m_OnCallbackLoadResult, false);
}

void GoogleCloudManager::Update() {
    // The loading popup covers the request: without an answer it would stay up for good.
    if (m_bBusy &&
        fen::Time::RealTicks() - m_i64RequestStartRealTicks >= kStuckRequestMs * fen::kTicksPerSecond / 1000) {
        GiveUp();
    }
}

void GoogleCloudManager::StartRequest(bool bSave) {
    m_bBusy = true;
    m_bBusySave = bSave;
    // Two start times are noted because the two timeout checks use different clocks: this one
    // serves RefuseWhileBusy, the next one Update.
    m_i64RequestStartMs = fen::WallClock::Current().UtcMilliseconds();
    m_i64RequestStartRealTicks = fen::Time::RealTicks();
    // Has to happen before OpenSavedGame, whose callback copies the serial at the moment it is
    // created.
    ++m_iRequestSerial;
}

bool GoogleCloudManager::IsCurrent(std::uint64_t serial) const {
    // The busy check is needed beside the serial: Finish does not raise the serial, so a second
    // answer to a request that has already finished would still match it.
    if (serial == m_iRequestSerial && m_bBusy) {
        return true;
    }
    fen::Log::Warning("WARNING, GoogleCloudManager, the late answer of a given-up request is ignored");
    return false;
}

void GoogleCloudManager::SaveToCloud(OnResultCallback callback) {
    // Comes before the callback is stored. A refused call would otherwise replace the callback
    // that the running request still has to answer.
    if (RefuseWhileBusy(callback, "SaveToCloud()")) {
        return;
    }
    // An empty callback leaves the one from an earlier call in place, and that one then hears this
    // result.
    if (callback) {
        m_OnCallbackSaveResult = std::move(callback);
    }
    if (!IsLogin()) {
        NotSignedIn(m_OnCallbackSaveResult);
        return;
    }
    fen::Log::Information("NORMAL, GoogleCloudManager, SaveToCloud");
    StartRequest(true);
    OpenSavedGame(m_strFileName, true);
}

void GoogleCloudManager::LoadFromCloud(OnResultCallback callback) {
    if (RefuseWhileBusy(callback, "LoadFromCloud()")) {
        return;
    }
    if (callback) {
        m_OnCallbackLoadResult = std::move(callback);
    }
    if (!IsLogin()) {
        NotSignedIn(m_OnCallbackLoadResult);
        return;
    }
    // Marks the direction as a restore, so that GiveUp answers the load callback and not the save
    // one.
    StartRequest(false);
    OpenSavedGame(m_strFileName, false);
}

void GoogleCloudManager::OpenSavedGame(const std::string& filename, bool bSave) {
    fen::Log::Information(std::string("NORMAL, GoogleCloudManager, OpenSavedGame, Save ") + TrueFalse(bSave));
    // The direction and the serial are copied into the callback, because by the time the service
    // answers the members may already describe a newer request.
    fen::GameServices::Current().OpenSavedGame(
        filename, [bSave, serial = m_iRequestSerial](fen::SavedGameStatus status, fen::SavedGameMetadataPtr metadata) {
            if (!GoogleCloudManager::Instance().IsCurrent(serial)) {
                return;
            }
            if (bSave) {
                GoogleCloudManager::Instance().OnSavedGameOpenedToSave(status, metadata);
            } else {
                GoogleCloudManager::Instance().OnSavedGameOpenedToRead(status, metadata);
            }
        });
}

void GoogleCloudManager::OnSavedGameOpenedToSave(fen::SavedGameStatus status,
                                                 const fen::SavedGameMetadataPtr& metadata) {
    fen::Log::Information(std::string("NORMAL, GoogleCloudManager, OnSavedGameOpenedToSave. Status : ") +
                          fen::SavedGameStatusName(status));
    // Success without metadata counts as a failure too, since the commit needs the metadata. On
    // the restore path LoadGameData makes the same check.
    if (status != fen::SavedGameStatus::Success || !metadata) {
        fen::Log::Error("OnSavedGameOpenedToSave : File Open Fail");
        Finish(m_OnCallbackSaveResult, false);
        return;
    }
    // The progress is collected only after the saved game has opened, so the backup holds the
    // state of this moment and not that of the SaveToCloud call.
    std::vector<std::uint8_t> payload = GetLocalData();
    if (payload.empty()) {
        // The progress could not be written out; an empty commit would wipe the last good backup.
        Finish(m_OnCallbackSaveResult, false);
        return;
    }
    SaveGame(metadata, std::move(payload), PlayedTimeNow());
}

void GoogleCloudManager::SaveGame(const fen::SavedGameMetadataPtr& metadata, std::vector<std::uint8_t> savedData,
                                  fen::TimeSpan totalPlaytime) {
    fen::Log::Information("NORMAL, GoogleCloudManager, SaveGame");
    const fen::LocalDateTime now = fen::WallClock::Current().LocalNow();
    const auto when = fen::CalendarTime::FromParts(now.year, now.month, now.day, now.hour, now.minute, now.second);
    fen::SavedGameUpdate update;
    update.playedTime = totalPlaytime;
    // When the clock's parts do not form a date, the description simply ends after "at " and the
    // commit goes ahead.
    update.description = "Saved game at " + (when ? when->ToIsoText() : std::string());
    fen::GameServices::Current().CommitUpdate(
        metadata, update, std::move(savedData),
        [serial = m_iRequestSerial](fen::SavedGameStatus status, fen::SavedGameMetadataPtr result) {
            if (GoogleCloudManager::Instance().IsCurrent(serial)) {
                GoogleCloudManager::Instance().OnSavedGameResult(status, result);
            }
        });
}

void GoogleCloudManager::OnSavedGameResult(fen::SavedGameStatus status, const fen::SavedGameMetadataPtr& metadata) {
    if (status == fen::SavedGameStatus::Success) {
        fen::Log::Information("NORMAL, OnSavedGameResult Success");
        Finish(m_OnCallbackSaveResult, true);
        return;
    }
    // The metadata only feeds the log here; the failure is answered with or without it.
    if (metadata) {
        fen::Log::Error("ERROR, OnSavedGameResult Fail. FileName : " + metadata->filename +
                        ", IsOpen : " + TrueFalse(metadata->isOpen));
    }
    Finish(m_OnCallbackSaveResult, false);
}

void GoogleCloudManager::OnSavedGameOpenedToRead(fen::SavedGameStatus status,
                                                 const fen::SavedGameMetadataPtr& metadata) {
    if (status != fen::SavedGameStatus::Success) {
        fen::Log::Error("OnSavedGameOpenedToRead : File Open Fail");
        Finish(m_OnCallbackLoadResult, false);
        return;
    }
    fen::Log::Information("OnSavedGameOpenedToRead Success");
    LoadGameData(metadata);
}

void GoogleCloudManager::LoadGameData(const fen::SavedGameMetadataPtr& metadata) {
    if (!metadata) {
        // Without the saved game's metadata nothing can be read; say so instead of never answering.
        fen::Log::Error("ERROR, GoogleCloudManager, LoadGameData(), no saved game metadata");
        Finish(m_OnCallbackLoadResult, false);
        return;
    }
    fen::GameServices::Current().ReadBinaryData(
        metadata, [serial = m_iRequestSerial](fen::SavedGameStatus status, std::vector<std::uint8_t> data) {
            if (GoogleCloudManager::Instance().IsCurrent(serial)) {
                GoogleCloudManager::Instance().OnSavedGameDataRead(status, data);
            }
        });
}

void GoogleCloudManager::OnSavedGameDataRead(fen::SavedGameStatus status, const std::vector<std::uint8_t>& data) {
    bool result = false;
    if (status != fen::SavedGameStatus::Success) {
        fen::Log::Error("ERROR, OnSavedGameDataRead Fail");
    } else {
        fen::Log::Information("NORMAL, OnSavedGameDataRead Success");
        // A successful read is not yet a successful restore: the answer is what SaveCloudData
        // reports after decoding, checking and applying the bytes.
        result = SaveCloudData(data);
    }
    Finish(m_OnCallbackLoadResult, result);
}

std::vector<std::uint8_t> GoogleCloudManager::GetLocalData() const {
    std::vector<fen::nrbf::Entry> entries;
    // A missing row leaves its keys out of the backup, and ReadBackup then leaves the matching
    // fields of the restore empty.
    if (const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()) {
        // The last value is the isInt32 flag: false for the three currencies, true for the counts,
        // levels and map ids below. ReadBackup rejects a backup whose flags differ, so both sides
        // have to change together.
        entries.push_back({m_strGemKey, player->USER_GEM, false});
        entries.push_back({m_strGoldKey, player->USER_GOLD, false});
    }
    if (const DBTableHonorInfo* honor = LocalDBHonorInfo::Instance().DB_HONOR_INFO()) {
        entries.push_back({m_strHonorKey, honor->USER_HONOR, false});
    }
    for (const TableRelicData* relic : TableRelicManager::Instance().GetRelicDataListByUIOrder_LEVEL_1()) {
        const std::int32_t count = LocalDBRelicManager::Instance().GetRelicCount(relic->iItemid);
        if (count > 0) {
            // The id is part of the key: relic 12 held three times is written as TH_RELIC12 with
            // the value 3. A relic held zero times is left out, and ReadBackup treats a missing
            // key and a zero count alike.
            entries.push_back({m_strRelicKey + std::to_string(relic->iItemid), count, true});
        }
    }
    for (const DBTableHeroInfo* hero : LocalDBHeroManager::Instance().GetHeroInfoList()) {
        fen::Log::Information("Save Hero : " + std::to_string(hero->HERO_KIND) +
                              ", Level : " + std::to_string(hero->HERO_LEVEL));
        entries.push_back({m_strHeroKey + std::to_string(hero->HERO_KIND), hero->HERO_LEVEL, true});
    }
    for (const DBTableKingBuffInfo* buff : LocalDBKingBuffManager::Instance().GetKingBuffList()) {
        fen::Log::Information("Save King Buff : " + std::to_string(buff->BUFF_ID) +
                              ", Level : " + std::to_string(buff->BUFF_LEVEL));
        entries.push_back({m_strKingBuffKey + std::to_string(buff->BUFF_ID), buff->BUFF_LEVEL, true});
    }
    for (const DBTableUserMapInfo* map : LocalDBUserMapManager::Instance().GetOwnMapList()) {
        fen::Log::Information("Save Map " + std::to_string(map->OWN_MAP_ID));
        // The map id is both in the key and in the value. ReadBackup finds the entry by the key
        // but takes the id from the value.
        entries.push_back({m_strMapKey + std::to_string(map->OWN_MAP_ID), map->OWN_MAP_ID, true});
    }
    fen::nrbf::EncodeResult encoded = fen::nrbf::EncodeDictionary(entries);
    if (!encoded.error.empty()) {
        fen::Log::Error("ERROR, GoogleCloudManager, GetLocalData(), " + encoded.error);
        return {};
    }
    // The explicit move avoids a copy: returning a member of a local object does not move by
    // itself.
    return std::move(encoded.bytes);
}

std::optional<std::vector<fen::nrbf::Entry>> GoogleCloudManager::ByteArrayToObject(
    std::span<const std::uint8_t> bytes) {
    fen::nrbf::DecodeResult decoded = fen::nrbf::DecodeDictionary(bytes);
    if (!decoded.error.empty()) {
        fen::Log::Information("Exception caught in process: " + decoded.error);
        return std::nullopt;
    }
    return std::move(decoded.entries);
}

bool GoogleCloudManager::SaveCloudData(std::span<const std::uint8_t> cloudData) {
    fen::Log::Information("NORMAL, SaveCloudData");
    PlayerLocalInfoManager::Instance().SetCloudDataLoad();
    if (cloudData.empty()) {
        fen::Log::Error("ERROR, GoogleCloudManager, SaveCloudData(), the backup is empty");
        return false;
    }
    const auto entries = ByteArrayToObject(cloudData);
    if (!entries) {
        return false;
    }
    for (const fen::nrbf::Entry& entry : *entries) {
        fen::Log::Information("Key : " + entry.key);
    }
    // The whole backup is read into one CloudRestore before the save is touched, so a bad entry
    // found late cannot leave the save half restored.
    const std::optional<CloudRestore> restore = ReadBackup(*entries);
    if (!restore) {
        return false;
    }
    return LocalDBInfoManager::Instance().ApplyCloudRestore(*restore);
}

// Goes through the tables and looks up a key for each row, rather than going through the entries.
// An entry the tables do not know is therefore ignored, while a repeated key or a wrong width
// rejects the whole backup.
std::optional<CloudRestore> GoogleCloudManager::ReadBackup(const std::vector<fen::nrbf::Entry>& entries) const {
    // Holds pointers into the entries, which must outlive the map and stay unchanged while it is
    // in use.
    std::map<std::string, const fen::nrbf::Entry*> byKey;
    for (const fen::nrbf::Entry& entry : entries) {
        // emplace does not overwrite a key that is already there, and its false result reveals the
        // repeat. Nothing tells which of the two values should count.
        if (!byKey.emplace(entry.key, &entry).second) {
            fen::Log::Error("ERROR, GoogleCloudManager, SaveCloudData(), repeated key : " + entry.key);
            return std::nullopt;
        }
    }
    // Set by the lookup below and tested only at the end, so one pass logs each wrong width it
    // meets before the backup is rejected.
    bool malformed = false;
    // The value of a key the restore uses, when present and of the width the backup writes for it.
    auto value = [&](const std::string& key, bool int32) -> std::optional<std::int64_t> {
        auto found = byKey.find(key);
        if (found == byKey.end()) {
            return std::nullopt;
        }
        if (found->second->isInt32 != int32) {
            fen::Log::Error("ERROR, GoogleCloudManager, SaveCloudData(), wrong value width : " + key);
            malformed = true;
            return std::nullopt;
        }
        return found->second->value;
    };
    const DefineManager& define = DefineManager::Instance();

    CloudRestore restore;
    // A currency missing from the backup stays empty in the restore, which keeps it apart from a
    // saved 0.
    restore.gem = value(m_strGemKey, false);
    restore.gold = value(m_strGoldKey, false);
    restore.honor = value(m_strHonorKey, false);

    for (const TableRelicData* relic : TableRelicManager::Instance().GetRelicDataListByUIOrder_LEVEL_1()) {
        const std::string key = m_strRelicKey + std::to_string(relic->iItemid);
        if (const auto count = value(key, true)) {
            // Clamped while still 64 bits wide, so the cast cannot wrap. A negative count becomes
            // 0 and is then dropped by the test below.
            const std::int32_t held =
                static_cast<std::int32_t>(std::clamp<std::int64_t>(*count, 0, define.RELIC_MAX_COUNT));
            fen::Log::Information(key + " : " + std::to_string(held));
            if (held > 0) {
                restore.relics.push_back({relic->iItemid, held});
            }
        }
    }

    const TableHeroManager& heroTable = TableHeroManager::Instance();
    for (const TableHeroData* hero : heroTable.GetDataList()) {
        const std::string key = m_strHeroKey + std::to_string(hero->i64Kind);
        fen::Log::Information("Load Hero Key : " + key);
        if (const auto level = value(key, true)) {
            // With table levels 1 to 30, a saved level of 45 is restored as 30 and a saved 0 as 1.
            const std::int32_t top =
                MaxLevel([&](std::int32_t l) { return heroTable.GetHeroData(hero->i64Kind, l) != nullptr; });
            // The max keeps the upper bound at 1 or more: a table without level 1 gives a top of
            // 0, and std::clamp is undefined when its upper bound lies below its lower one.
            const std::int32_t restored =
                static_cast<std::int32_t>(std::clamp<std::int64_t>(*level, 1, std::max(1, top)));
            restore.heroes.emplace_back(hero->i64Kind, restored);
            fen::Log::Information("Load Hero : " + std::to_string(hero->i64Kind) +
                                  ", Level : " + std::to_string(restored));
        }
    }
    // The king leads every military: a backup without him keeps the one the save has.
    restore.keptHeroes.push_back(define.KING_SOL_KIND);

    const TableBuffKingManager& kingBuffTable = TableBuffKingManager::Instance();
    for (const TableBuffKingData* buff : kingBuffTable.GetDataList()) {
        const std::string key = m_strKingBuffKey + std::to_string(buff->iKingBuffID);
        fen::Log::Information("Load King Buff Key : " + key);
        if (const auto level = value(key, true)) {
            // King buffs follow the rule of the heroes: the level is held between 1 and the end of
            // the unbroken run in their own table.
            const std::int32_t top =
                MaxLevel([&](std::int32_t l) { return kingBuffTable.GetData(buff->iKingBuffID, l) != nullptr; });
            const std::int32_t restored =
                static_cast<std::int32_t>(std::clamp<std::int64_t>(*level, 1, std::max(1, top)));
            restore.kingBuffs.push_back({buff->iKingBuffID, restored});
            fen::Log::Information("Load KingBuff : " + std::to_string(buff->iKingBuffID) +
                                  ", Level : " + std::to_string(restored));
        }
    }

    const TableMapManager& mapTable = TableMapManager::Instance();
    for (const TableMapData* map : mapTable.GetDataListByUIOrder()) {
        const std::string key = m_strMapKey + std::to_string(map->iMapIdx);
        fen::Log::Information("Load Map Key : " + key);
        if (const auto saved = value(key, true)) {
            // The cast is compared with the full value on the next line. Without that, 4294967298
            // would turn into 2 and pass as map 2.
            const auto id = static_cast<std::int32_t>(*saved);
            // The id comes from the value, so two different keys could name the same map; the
            // search keeps it from being listed twice.
            if (*saved == id && mapTable.GetData(id) != nullptr &&
                std::find(restore.maps.begin(), restore.maps.end(), id) == restore.maps.end()) {
                restore.maps.push_back(id);
            }
        }
    }
    // The free map stays owned whatever the backup says.
    if (std::find(restore.maps.begin(), restore.maps.end(), 1) == restore.maps.end()) {
        // Goes to the front: a backup with maps 3 and 5 gives the list 1, 3, 5.
        restore.maps.insert(restore.maps.begin(), 1);
    }
    if (malformed) {
        return std::nullopt;
    }
    return restore;
}
