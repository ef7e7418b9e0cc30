#pragma once
// A game-services client that behaves like the real one without a network: answers come on a later frame,
// saved games and the best scores are files in the data folder, and tests can script failures, missing
// metadata, conflicting versions and a service that never answers.

#include <deque>
#include <filesystem>
#include <map>

#include "platform/services/GameServices.h"

namespace fen {

class LocalGameServices : public GameServices {
  public:
    enum class Operation : std::uint8_t { Authenticate, ReportScore, OpenSavedGame, CommitUpdate, ReadBinaryData };

    // How one request will be answered instead of normally.
    struct ScriptedAnswer {
        SavedGameStatus status = SavedGameStatus::Success;  // anything but Success is a failure (false)
        bool withMetadata = true;                           // false: the answer carries no metadata
    };

    // Kept in memory only.
    LocalGameServices();
    // Keeps saved games and scores under <data folder>/GameServices.
    explicit LocalGameServices(std::filesystem::path dataFolder);

    void Initialise(const GameServicesConfig& config) override;
    void SetDebugLog(bool enabled) override;
    void Authenticate(ResultCallback callback) override;
    bool IsAuthenticated() const override { return m_authenticated; }
    void ReportScore(std::string_view leaderboardId, std::int64_t score, ResultCallback callback) override;
    void ShowLeaderboard() override;
    void OpenSavedGame(std::string_view name, SavedGameCallback callback) override;
    void CommitUpdate(const SavedGameMetadataPtr& metadata, const SavedGameUpdate& update,
                      std::vector<std::uint8_t> data, SavedGameCallback callback) override;
    void ReadBinaryData(const SavedGameMetadataPtr& metadata, SavedGameDataCallback callback) override;
    void Pump() override;

    // The next request of the operation is answered this way (answers queue in order).
    void ScriptNext(Operation operation, ScriptedAnswer answer);
    // While false, requests are dropped and never answered.
    void SetAnswering(bool answering) { m_answering = answering; }
    // Frames from a request to its answer, at least 1 (the default).
    void SetAnswerDelayFrames(int frames) { m_delayFrames = frames < 1 ? 1 : frames; }
    // A version of the saved game from another device, met by the next open's conflict resolution.
    void AddConflictingVersion(std::string_view name, TimeSpan playedTime, std::string_view description,
                               std::vector<std::uint8_t> data);
    // The best score reported to the leaderboard, nothing before the first.
    std::optional<std::int64_t> BestScore(std::string_view leaderboardId) const;
    // Requests waiting for their answer.
    std::size_t PendingAnswers() const { return m_pending.size(); }

  private:
    struct Version {
        TimeSpan playedTime;
        std::string description;
        std::vector<std::uint8_t> data;
    };
    struct Snapshot {
        std::string name;
        std::vector<std::uint8_t> data;
    };
    struct Pending {
        std::uint64_t due;
        std::function<void()> answer;
    };

    std::optional<ScriptedAnswer> TakeScript(Operation operation);
    void Queue(std::string_view request, std::function<void()> answer);
    void Debug(const std::string& text) const;
    // Why saved games cannot be used now, or Success.
    SavedGameStatus SavedGamesReady() const;

    std::optional<Version> LoadVersion(const std::string& name);
    bool StoreVersion(const std::string& name, const Version& version);
    void LoadScores();
    void StoreScores();
    std::filesystem::path SavedGamePath(const std::string& name) const;

    std::filesystem::path m_folder;  // empty: memory only
    bool m_initialised = false;
    GameServicesConfig m_config;
    bool m_debugLog = false;
    bool m_authenticated = false;
    bool m_answering = true;
    int m_delayFrames = 1;
    std::uint64_t m_frame = 0;
    std::uint64_t m_nextSnapshot = 1;
    std::deque<Pending> m_pending;
    std::map<Operation, std::deque<ScriptedAnswer>> m_scripts;
    std::map<std::string, Version, std::less<>> m_memoryVersions;  // memory-only saved games
    std::map<std::string, std::vector<Version>, std::less<>> m_conflicts;
    std::map<std::uint64_t, Snapshot> m_openSnapshots;
    std::map<std::string, std::int64_t, std::less<>> m_bestScores;
};

}  // namespace fen
