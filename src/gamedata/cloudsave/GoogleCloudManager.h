#pragma once
// The cloud backup: part of the progress (gems, gold, honor, relic counts, hero levels, king-buff levels, owned
// maps) written into the game services' saved game "FenBulwark" as a .NET binary-format dictionary, and read back.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/Singleton.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "platform/runtime/NrbfDictionary.h"
#include "platform/services/GameServices.h"

class GoogleCloudManager : public Singleton<GoogleCloudManager> {
    friend class Singleton<GoogleCloudManager>;
    GoogleCloudManager() = default;

  public:
    using OnResultCallback = std::function<void(bool)>;
    // Shows a short notification (the toast of the screens above); installed by the user interface.
    using Notifier = std::function<void(const std::string& text, float seconds)>;

    // Backs the progress up; the result comes through the callback on a later frame.
    void SaveToCloud(OnResultCallback callback);
    // Restores the backup into the save; the result comes through the callback on a later frame.
    void LoadFromCloud(OnResultCallback callback);
    // Once a frame: a request the service has not answered in a minute of the engine's unscaled real time is given
    // up, and its callback hears that it failed.
    void Update();

    void OnSavedGameOpenedToSave(fen::SavedGameStatus status, const fen::SavedGameMetadataPtr& metadata);
    void OnSavedGameOpenedToRead(fen::SavedGameStatus status, const fen::SavedGameMetadataPtr& metadata);

    // A request is waiting for the game services.
    bool IsBusy() const { return m_bBusy; }

    // The backup of the current save, as written into the saved game; empty (logged) when it cannot be written.
    std::vector<std::uint8_t> GetLocalData() const;
    // Checks and applies a backup; false (nothing changed) for an empty, undecodable or malformed one.
    bool SaveCloudData(std::span<const std::uint8_t> cloudData);

    static void SetNotifier(Notifier notifier);
    // The played time written with a backup: the time since a fixed date, so a later backup always wins.
    static fen::TimeSpan PlayedTimeNow();

    const std::string m_strGemKey = "TH_GEM";
    const std::string m_strGoldKey = "TH_GOLD";
    const std::string m_strHonorKey = "TH_HONOR";
    const std::string m_strRelicKey = "TH_RELIC";
    const std::string m_strHeroKey = "TH_HERO";
    const std::string m_strKingBuffKey = "TH_KING_BUFF";
    const std::string m_strMapKey = "TH_MAP";
    const std::string m_strFileName = "FenBulwark";

  private:
    bool IsLogin() const;
    void OpenSavedGame(const std::string& filename, bool bSave);
    void SaveGame(const fen::SavedGameMetadataPtr& metadata, std::vector<std::uint8_t> savedData,
                  fen::TimeSpan totalPlaytime);
    void OnSavedGameResult(fen::SavedGameStatus status, const fen::SavedGameMetadataPtr& metadata);
    void LoadGameData(const fen::SavedGameMetadataPtr& metadata);
    void OnSavedGameDataRead(fen::SavedGameStatus status, const std::vector<std::uint8_t>& data);
    // The backup's pairs, or none (logged) when the bytes are not such a dictionary.
    static std::optional<std::vector<fen::nrbf::Entry>> ByteArrayToObject(std::span<const std::uint8_t> bytes);
    // The restore the pairs describe, checked against the tables; none (logged) when a value has the wrong width.
    std::optional<CloudRestore> ReadBackup(const std::vector<fen::nrbf::Entry>& entries) const;
    void Finish(const OnResultCallback& callback, bool result);
    void NotSignedIn(const OnResultCallback& callback);
    static void Answer(const OnResultCallback& callback, bool result);

    // Turns the request away while another runs (true); gives up one that has waited too long (false).
    bool RefuseWhileBusy(const OnResultCallback& callback, const char* what);
    // Gives the running request up: its callback hears that it failed, and its late answer is ignored.
    void GiveUp();
    void StartRequest(bool bSave);
    // The answer belongs to the running request; a late answer of a given-up one is ignored.
    bool IsCurrent(std::uint64_t serial) const;

    // A request the service has not answered in this long is given up by the next one.
    static constexpr std::int64_t kStuckRequestMs = 60'000;

    OnResultCallback m_OnCallbackSaveResult;
    OnResultCallback m_OnCallbackLoadResult;
    bool m_bBusy = false;
    bool m_bBusySave = false;
    std::int64_t m_i64RequestStartMs = 0;
    std::int64_t m_i64RequestStartRealTicks = 0;
    std::uint64_t m_iRequestSerial = 0;
};
