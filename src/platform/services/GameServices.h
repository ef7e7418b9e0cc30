#pragma once
// The game-services account: sign-in, the leaderboard and saved games. Every request answers through its
// callback on a later frame, from Pump(), which the engine calls once at the start of each frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/CalendarTime.h"

namespace fen {

enum class SavedGameStatus : std::int8_t {
    Success = 1,
    TimeoutError = -1,
    InternalError = -2,
    AuthenticationError = -3,
    BadInputError = -4,
};

// "Success", "TimeoutError", "InternalError", "AuthenticationError", "BadInputError".
const char* SavedGameStatusName(SavedGameStatus status);

// What the service knows of one saved game. A request on a saved game needs the metadata of an open one.
struct SavedGameMetadata {
    std::string filename;
    std::string description;
    TimeSpan totalTimePlayed;
    bool isOpen = false;
    std::uint64_t snapshot = 0;  // the open snapshot this metadata belongs to; 0 for none
};
using SavedGameMetadataPtr = std::shared_ptr<const SavedGameMetadata>;

// The metadata a commit changes; a field left empty keeps its value.
struct SavedGameUpdate {
    std::optional<TimeSpan> playedTime;
    std::optional<std::string> description;
};

struct GameServicesConfig {
    bool savedGames = false;
};

using ResultCallback = std::function<void(bool)>;
using SavedGameCallback = std::function<void(SavedGameStatus, SavedGameMetadataPtr)>;
using SavedGameDataCallback = std::function<void(SavedGameStatus, std::vector<std::uint8_t>)>;

class GameServices {
  public:
    virtual ~GameServices() = default;

    // Sets the client up; saved games work only when the configuration enables them.
    virtual void Initialise(const GameServicesConfig& config) = 0;
    // Turns the client's own log lines on or off.
    virtual void SetDebugLog(bool enabled) = 0;

    // Signs the local user in; the callback receives whether that worked.
    virtual void Authenticate(ResultCallback callback) = 0;
    virtual bool IsAuthenticated() const = 0;

    // Reports a score to the leaderboard; the callback receives whether it was accepted.
    virtual void ReportScore(std::string_view leaderboardId, std::int64_t score, ResultCallback callback) = 0;
    // Shows the leaderboard screen.
    virtual void ShowLeaderboard() = 0;

    // Opens the saved game by name (made empty when missing); of conflicting versions the one with the longest
    // played time is kept. Answers with the open metadata.
    virtual void OpenSavedGame(std::string_view name, SavedGameCallback callback) = 0;
    // Replaces the data of an open saved game and updates its metadata; closes it.
    virtual void CommitUpdate(const SavedGameMetadataPtr& metadata, const SavedGameUpdate& update,
                              std::vector<std::uint8_t> data, SavedGameCallback callback) = 0;
    // Reads the data of an open saved game.
    virtual void ReadBinaryData(const SavedGameMetadataPtr& metadata, SavedGameDataCallback callback) = 0;

    // Delivers the answers that are due; called once at the start of every frame.
    virtual void Pump() = 0;

    // The process's client: a local one in memory until Install gives another.
    static GameServices& Current();
    static void Install(std::unique_ptr<GameServices> services);
};

}  // namespace fen
