/*
 * Answers sign-in, score and saved-game requests from local state, with callbacks delayed to a
 * later frame. Such a request first takes its scripted answer, if one waits, then goes through
 * Queue into m_pending as a closure, and Pump runs it once its frame is reached. The closures
 * check sign-in, names and snapshots when they run, so they see what earlier answers changed. The
 * needed order is Initialise, Authenticate, then OpenSavedGame, whose metadata carries the
 * snapshot number that ReadBinaryData and CommitUpdate look up. LoadVersion and StoreVersion use
 * files, or a map in memory when m_folder is empty; best scores are held in memory and written out
 * as one file.
 */
#include "platform/services/LocalGameServices.h"

#include <charconv>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/ServiceSlot.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/Md5.h"
#include "platform/runtime/Parse.h"
#include "platform/runtime/Text.h"

namespace fen {
namespace {

// The service refuses larger saved games, as the real one does.
constexpr std::size_t kMaxSavedGameBytes = 3 * 1024 * 1024;
// The line end is part of the header, so a file with any other first line does not match and is
// handled as damaged. The same holds for the scores header below.
constexpr std::string_view kSavedGameHeader = "FENSAVEDGAME 1\n";
constexpr std::string_view kScoresHeader = "FENSCORES 1\n";

// Saved game names become file names, so only a safe set of characters is accepted.
bool IsValidName(std::string_view name) {
    // The limit counts bytes, before SavedGamePath adds ".sav".
    if (name.empty() || name.size() > 100 || name == "." || name == "..") {
        return false;
    }
    for (char c : name) {
        // Explicit ranges keep the result independent of the locale and refuse separators, spaces
        // and bytes outside ASCII.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '.' || c == '_' || c == '~';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Takes the next line (without its '\n') from `bytes` at `at`; nothing when no line ends there.
std::optional<std::string_view> NextLine(std::string_view bytes, std::size_t& at) {
    // A last line cut off before its '\n' counts as no line, which is how a truncated file shows.
    // An empty line is different: it gives an empty view. On failure `at` stays where it was; on
    // success it is at most bytes.size(), so callers can subtract it from the size.
    const std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view line = bytes.substr(at, end - at);
    at = end + 1;
    return line;
}

// Gives what follows the name and its tab: "played\t120" with "played" gives "120", while
// "playedX\t120" gives nothing. A missing line passes through as nothing, so calls can be chained
// on NextLine. "description\t" is accepted and gives an empty value. The result is a view into the
// file's bytes and must not outlive them.
std::optional<std::string_view> Field(std::optional<std::string_view> line, std::string_view name) {
    if (!line || !line->starts_with(name) || line->size() <= name.size() || (*line)[name.size()] != '\t') {
        return std::nullopt;
    }
    return line->substr(name.size() + 1);
}

// A view without a copy, valid only while the vector lives unchanged. The size is passed along, so
// zero bytes inside the data are kept.
std::string_view AsText(const std::vector<std::uint8_t>& data) {
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

// Damaged copies kept of one file at most; the oldest goes first.
constexpr int kMaxDamagedCopies = 5;

// The suffix goes after the whole name, extension included: "a.sav" with number 2 becomes
// "a.sav.bad.2".
std::filesystem::path DamagedCopy(const std::filesystem::path& file, int number) {
    return file.string() + ".bad." + std::to_string(number);
}

// Keeps the damaged bytes beside the file before anything is written over it: "<file>.bad.1" is the oldest copy,
// a new damage takes the next free number, and with all five taken the oldest is dropped and the others move down.
// The same bytes as the newest copy are not kept twice. The copy that holds the bytes, or nothing when none could
// be made.
std::optional<std::filesystem::path> KeepDamagedCopy(const std::filesystem::path& file, std::string_view bytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return std::nullopt;  // a folder or a device: no bytes of its own to keep
    }
    // Counts the unbroken run from number 1, so a gap ends it: with copies 1, 2 and 4 present the
    // count is 2 and the next copy is number 3.
    int count = 0;
    while (count < kMaxDamagedCopies && std::filesystem::exists(DamagedCopy(file, count + 1), ec)) {
        ++count;
    }
    // Without this check, opening the same damaged file again and again would push older,
    // different damage out of the five places.
    if (count > 0) {
        const auto newest = ReadWholeFile(DamagedCopy(file, count));
        if (newest && *newest == bytes) {
            return DamagedCopy(file, count);
        }
    }
    if (count == kMaxDamagedCopies) {
        std::filesystem::remove(DamagedCopy(file, 1), ec);
        // Goes upwards so that each target name has just been freed: 1 is removed, 2 becomes 1,
        // and so on until 5 becomes 4. The new copy then takes number 5. A failed rename stops
        // here, before the write below could replace a copy that has not moved.
        for (int number = 2; number <= kMaxDamagedCopies; ++number) {
            std::filesystem::rename(DamagedCopy(file, number), DamagedCopy(file, number - 1), ec);
            if (ec) {
                return std::nullopt;
            }
        }
        count = kMaxDamagedCopies - 1;
    }
    const std::filesystem::path copy = DamagedCopy(file, count + 1);
    if (!WriteFileAtomic(copy, bytes, nullptr)) {
        return std::nullopt;
    }
    return copy;
}

// The message of a damaged file: it says a copy was kept only when there is one.
std::string DamagedNote(const std::optional<std::filesystem::path>& copy) {
    return copy ? "; the damaged file is kept as " + copy->string() : "; no copy of the damaged file could be kept";
}

using ServicesSlot = ServiceSlot<GameServices, LocalGameServices, "GameServices", std::unique_ptr<GameServices>>;

}  // namespace

// The names appear in the debug log. A value outside the enumeration falls past the switch and
// reads as InternalError.
const char* SavedGameStatusName(SavedGameStatus status) {
    switch (status) {
        case SavedGameStatus::Success:
            return "Success";
        case SavedGameStatus::TimeoutError:
            return "TimeoutError";
        case SavedGameStatus::InternalError:
            return "InternalError";
        case SavedGameStatus::AuthenticationError:
            return "AuthenticationError";
        case SavedGameStatus::BadInputError:
            return "BadInputError";
    }
    return "InternalError";
}

GameServices& GameServices::Current() {
    return ServicesSlot::Get();
}

void GameServices::Install(std::unique_ptr<GameServices> services) {
    ServicesSlot::Install(std::move(services));
}

// Leaves m_folder empty, which LoadVersion, StoreVersion and StoreScores test to stay off the
// disk.
LocalGameServices::LocalGameServices() = default;

LocalGameServices::LocalGameServices(std::filesystem::path dataFolder)
    : m_folder(std::move(dataFolder) / "GameServices") {
    // Runs after m_folder is set, since the path is built from it. Scores are read only here;
    // saved games are read when they are opened or committed.
    LoadScores();
}

// Does not sign in or reset an earlier sign-in. Until it has run, sign-in and score requests
// answer false and saved games answer InternalError.
void LocalGameServices::Initialise(const GameServicesConfig& config) {
    m_config = config;
    m_initialised = true;
    Debug(std::string("initialised, saved games ") + (config.savedGames ? "on" : "off"));
}

void LocalGameServices::SetDebugLog(bool enabled) {
    m_debugLog = enabled;
}

void LocalGameServices::Debug(const std::string& text) const {
    if (m_debugLog) {
        Log::Platform(LogLevel::Information, "game services: " + text);
    }
}

// Takes the oldest scripted answer of the operation and removes it. The request methods call this
// before Queue, so scripts match the order of the requests, not of the answers, and a request that
// Queue drops still uses up its script.
std::optional<LocalGameServices::ScriptedAnswer> LocalGameServices::TakeScript(Operation operation) {
    auto found = m_scripts.find(operation);
    if (found == m_scripts.end() || found->second.empty()) {
        return std::nullopt;
    }
    const ScriptedAnswer answer = found->second.front();
    found->second.pop_front();
    return answer;
}

void LocalGameServices::ScriptNext(Operation operation, ScriptedAnswer answer) {
    m_scripts[operation].push_back(answer);
}

void LocalGameServices::Queue(std::string_view request, std::function<void()> answer) {
    if (!m_answering) {
        Debug(std::string(request) + " will not be answered");
        return;
    }
    Debug(std::string(request));
    // The due frame is fixed at the request, so a later change of delay does not move it. At frame
    // 10 with a delay of 3 it is due at 13, which the third Pump from then reaches.
    m_pending.push_back({m_frame + static_cast<std::uint64_t>(m_delayFrames), std::move(answer)});
}

void LocalGameServices::Pump() {
    ++m_frame;
    // Due answers are moved out before any of them runs. A callback may make new requests, and
    // pushing to m_pending during the walk would invalidate its iterators. As the delay is at
    // least 1, such a new request waits for a later Pump.
    std::vector<std::function<void()>> due;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->due <= m_frame) {
            due.push_back(std::move(it->answer));
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    // Answers due together run in request order, so with equal delays a sign-in followed at once
    // by an open is settled before the open checks it.
    for (auto& answer : due) {
        // One failing callback must not cost the others their answers: they have already left
        // m_pending and would be lost.
        try {
            answer();
        } catch (const std::exception& error) {
            Log::Platform(LogLevel::Error, std::string("game services: a callback failed: ") + error.what());
        }
    }
}

// The configuration is checked before the sign-in, so a disabled feature reports InternalError
// even to a user who is not signed in.
SavedGameStatus LocalGameServices::SavedGamesReady() const {
    if (!m_initialised || !m_config.savedGames) {
        Log::Platform(LogLevel::Warning, "game services: saved games are not enabled");
        return SavedGameStatus::InternalError;
    }
    if (!m_authenticated) {
        return SavedGameStatus::AuthenticationError;
    }
    return SavedGameStatus::Success;
}

void LocalGameServices::Authenticate(ResultCallback callback) {
    const auto script = TakeScript(Operation::Authenticate);
    Queue("sign-in", [this, callback = std::move(callback), script] {
        // Once signed in, further requests succeed whatever their script says, though the script
        // is still used up. A script cannot make a sign-in before Initialise succeed either.
        bool ok = m_authenticated;
        if (!ok) {
            if (!m_initialised) {
                Log::Platform(LogLevel::Warning, "game services: sign-in before Initialise");
            } else {
                ok = !script || script->status == SavedGameStatus::Success;
            }
            m_authenticated = ok;
        }
        Debug(std::string("sign-in ") + (ok ? "succeeded" : "failed"));
        if (callback) {
            callback(ok);
        }
    });
}

// The id is copied into the closure because the caller's view may be gone when the answer runs. An
// empty id is refused.
void LocalGameServices::ReportScore(std::string_view leaderboardId, std::int64_t score, ResultCallback callback) {
    const auto script = TakeScript(Operation::ReportScore);
    Queue("score " + std::to_string(score) + " for " + std::string(leaderboardId),
          [this, id = std::string(leaderboardId), score, callback = std::move(callback), script] {
              const bool ok = m_initialised && m_authenticated && !id.empty() &&
                              (!script || script->status == SavedGameStatus::Success);
              if (ok) {
                  // Only a higher score is kept and written. After 500, a report of 300 is still
                  // accepted but changes nothing. The first score is taken whatever its value,
                  // even a negative one, because a missing entry is not treated as zero.
                  auto best = m_bestScores.find(id);
                  if (best == m_bestScores.end()) {
                      m_bestScores.emplace(id, score);
                      StoreScores();
                  } else if (score > best->second) {
                      best->second = score;
                      StoreScores();
                  }
              }
              Debug("score " + std::to_string(score) + (ok ? " accepted" : " refused"));
              if (callback) {
                  callback(ok);
              }
          });
}

// Answers at once, without Queue, and writes to the platform log even when debug logging is off.
void LocalGameServices::ShowLeaderboard() {
    if (!m_authenticated) {
        Log::Platform(LogLevel::Information, "game services: the leaderboard needs a signed-in user");
        return;
    }
    std::string text = "game services: leaderboard";
    for (const auto& [id, score] : m_bestScores) {
        text += " " + id + "=" + std::to_string(score);
    }
    Log::Platform(LogLevel::Information, text);
}

void LocalGameServices::OpenSavedGame(std::string_view name, SavedGameCallback callback) {
    const auto script = TakeScript(Operation::OpenSavedGame);
    Queue("open saved game " + std::string(name),
          [this, name = std::string(name), callback = std::move(callback), script] {
              SavedGameStatus status = SavedGamesReady();
              // Real checks come before the script, so a scripted Success cannot open a saved game
              // with a bad name or without sign-in.
              if (status == SavedGameStatus::Success && !IsValidName(name)) {
                  status = SavedGameStatus::BadInputError;
              }
              if (status == SavedGameStatus::Success && script) {
                  status = script->status;
              }
              SavedGameMetadataPtr metadata;
              if (status == SavedGameStatus::Success) {
                  // A name with nothing stored, or with a damaged file, opens as an empty version
                  // instead of failing.
                  Version version = LoadVersion(name).value_or(Version{});
                  bool changed = false;
                  if (auto conflicts = m_conflicts.find(name); conflicts != m_conflicts.end()) {
                      // Compares against the best so far: stored 50 with others 40, 90 and 70 ends
                      // at 90. The comparison is strict, so on a tie the stored version stays, or
                      // the earlier of two equal others.
                      for (Version& other : conflicts->second) {
                          if (other.playedTime > version.playedTime) {  // the longest played time wins
                              version = std::move(other);
                              changed = true;
                          }
                      }
                      m_conflicts.erase(conflicts);
                  }
                  // A winner from elsewhere is stored before the answer, because CommitUpdate
                  // loads the stored version again to fill in fields the update leaves out.
                  if (changed && !StoreVersion(name, version)) {
                      status = SavedGameStatus::InternalError;
                  } else if (!script || script->withMetadata) {
                      // The snapshot holds the data as it was at this open, so later reads through
                      // this metadata are not affected by commits made through another. A script
                      // without metadata leaves the status at Success but creates no snapshot.
                      const std::uint64_t snapshot = m_nextSnapshot++;
                      m_openSnapshots[snapshot] = Snapshot{name, version.data};
                      metadata = std::make_shared<SavedGameMetadata>(
                          SavedGameMetadata{name, version.description, version.playedTime, true, snapshot});
                  }
              } else if (script && script->withMetadata) {
                  // Snapshot numbers start at 1, so the 0 here matches none, and a commit or read
                  // with this metadata is refused.
                  metadata = std::make_shared<SavedGameMetadata>(SavedGameMetadata{name, {}, {}, false, 0});
              }
              Debug("open saved game " + name + ": " + SavedGameStatusName(status));
              if (callback) {
                  callback(status, metadata);
              }
          });
}

// Replaces the data whole, while description and played time change only when the update has them.
// A successful commit closes the snapshot, so a second commit with the same metadata gets
// BadInputError and needs a new open. After a failed commit the snapshot stays and the metadata
// can be used again.
void LocalGameServices::CommitUpdate(const SavedGameMetadataPtr& metadata, const SavedGameUpdate& update,
                                     std::vector<std::uint8_t> data, SavedGameCallback callback) {
    const auto script = TakeScript(Operation::CommitUpdate);
    Queue("commit saved game " + (metadata ? metadata->filename : std::string("(none)")),
          [this, metadata, update, data = std::move(data), callback = std::move(callback), script] {
              SavedGameStatus status = SavedGamesReady();
              // Looked up when the answer runs, not at the request, because a commit queued
              // earlier may have closed the snapshot by then.
              const auto snapshot = metadata ? m_openSnapshots.find(metadata->snapshot) : m_openSnapshots.end();
              // The name must match too, so metadata whose filename was changed after the open is
              // refused. Data of exactly kMaxSavedGameBytes is still accepted.
              if (status == SavedGameStatus::Success &&
                  (snapshot == m_openSnapshots.end() || snapshot->second.name != metadata->filename ||
                   data.size() > kMaxSavedGameBytes)) {
                  status = SavedGameStatus::BadInputError;
              }
              if (status == SavedGameStatus::Success && script) {
                  status = script->status;
              }
              // On failure the caller gets its own metadata back, which may be null, unless the
              // script withholds it.
              SavedGameMetadataPtr answer = script && !script->withMetadata ? nullptr : metadata;
              if (status == SavedGameStatus::Success) {
                  // A copy, not a reference: the name is used again after the snapshot that owns
                  // it is erased.
                  const std::string name = snapshot->second.name;
                  Version version = LoadVersion(name).value_or(Version{});
                  if (update.playedTime) {
                      version.playedTime = *update.playedTime;
                  }
                  if (update.description) {
                      version.description = *update.description;
                  }
                  version.data = data;
                  if (StoreVersion(name, version)) {
                      m_openSnapshots.erase(snapshot);
                      if (answer) {
                          answer = std::make_shared<SavedGameMetadata>(
                              SavedGameMetadata{name, version.description, version.playedTime, false, 0});
                      }
                  } else {
                      status = SavedGameStatus::InternalError;
                  }
              }
              Debug(std::string("commit saved game: ") + SavedGameStatusName(status));
              if (callback) {
                  callback(status, answer);
              }
          });
}

// Reads from the snapshot taken at the open, not from the disk, and leaves it in place, so it can
// be repeated until a commit closes it.
void LocalGameServices::ReadBinaryData(const SavedGameMetadataPtr& metadata, SavedGameDataCallback callback) {
    const auto script = TakeScript(Operation::ReadBinaryData);
    Queue("read saved game " + (metadata ? metadata->filename : std::string("(none)")),
          [this, metadata, callback = std::move(callback), script] {
              SavedGameStatus status = SavedGamesReady();
              const auto snapshot = metadata ? m_openSnapshots.find(metadata->snapshot) : m_openSnapshots.end();
              if (status == SavedGameStatus::Success &&
                  (snapshot == m_openSnapshots.end() || snapshot->second.name != metadata->filename)) {
                  status = SavedGameStatus::BadInputError;
              }
              if (status == SavedGameStatus::Success && script) {
                  status = script->status;
              }
              // Stays empty on failure. An empty result alone does not mean failure, since a saved
              // game that was never written also reads as empty with Success; callers must look at
              // the status.
              std::vector<std::uint8_t> data;
              if (status == SavedGameStatus::Success) {
                  data = snapshot->second.data;
              }
              Debug(std::string("read saved game: ") + SavedGameStatusName(status));
              if (callback) {
                  callback(status, std::move(data));
              }
          });
}

void LocalGameServices::AddConflictingVersion(std::string_view name, TimeSpan playedTime, std::string_view description,
                                              std::vector<std::uint8_t> data) {
    // Versions add up under the name and stay in memory until an open that reaches conflict
    // resolution takes them all. An open that fails earlier leaves them for the next.
    m_conflicts[std::string(name)].push_back(Version{playedTime, std::string(description), std::move(data)});
}

// Reads the map directly, so a score still waiting in m_pending is not seen until Pump has run its
// answer.
std::optional<std::int64_t> LocalGameServices::BestScore(std::string_view leaderboardId) const {
    const auto found = m_bestScores.find(leaderboardId);
    if (found == m_bestScores.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::filesystem::path LocalGameServices::SavedGamePath(const std::string& name) const {
    return m_folder / "SavedGames" / (name + ".sav");
}

// Saved game file:
//   FENSAVEDGAME 1
//   played\t<ticks of 100 ns>
//   description\t<escaped text>
//   data\t<byte count>\t<MD5 of the bytes>
//   <the bytes>
std::optional<LocalGameServices::Version> LocalGameServices::LoadVersion(const std::string& name) {
    // Both a missing name here and a missing file below give nothing without an error in the log;
    // only a file that exists but cannot be used is reported.
    if (m_folder.empty()) {
        const auto found = m_memoryVersions.find(name);
        return found == m_memoryVersions.end() ? std::nullopt : std::optional<Version>(found->second);
    }
    const std::filesystem::path path = SavedGamePath(name);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return std::nullopt;
    }
    const auto bytes = ReadWholeFile(path);
    if (bytes && bytes->starts_with(kSavedGameHeader)) {
        std::size_t at = kSavedGameHeader.size();
        // The three lines must be read in this order, as each call moves `at` past its line.
        // Afterwards `at` stands on the first data byte. The data is not read by lines because it
        // may contain '\n' itself.
        const auto played = Field(NextLine(*bytes, at), "played");
        const auto description = Field(NextLine(*bytes, at), "description");
        const auto dataLine = Field(NextLine(*bytes, at), "data");
        // Without a data line the tab is npos, which leaves size empty, and the test below then
        // stops before it uses dataLine.
        const std::size_t tab = dataLine ? dataLine->find('\t') : std::string_view::npos;
        const auto ticks = played ? ParseExact<std::int64_t>(*played) : std::nullopt;
        const auto text = description ? UnescapeField(*description) : std::nullopt;
        const auto size =
            tab != std::string_view::npos ? ParseExact<std::size_t>(dataLine->substr(0, tab)) : std::nullopt;
        // The byte count must match what is left exactly, so a cut file and one with extra bytes
        // both fail; the MD5 finds changed bytes of the right length. For played 5, an empty
        // description and two data bytes, the lines take 15 + 9 + 13 + 40 = 77 bytes, and a file
        // of 79 leaves the expected 2.
        if (ticks && text && size && *size == bytes->size() - at &&
            Md5Hex(std::string_view(*bytes).substr(at)) == dataLine->substr(tab + 1)) {
            Version version{TimeSpan::FromTicks(*ticks), *text, {}};
            version.data.assign(bytes->begin() + static_cast<std::ptrdiff_t>(at), bytes->end());
            return version;
        }
    }
    // Kept now because the next StoreVersion of this name writes over the file. A file that could
    // not be read has no bytes to keep.
    const auto copy = bytes ? KeepDamagedCopy(path, *bytes) : std::nullopt;
    Log::Platform(LogLevel::Error,
                  "game services: saved game " + path.string() + " is damaged; treated as empty" + DamagedNote(copy));
    return std::nullopt;
}

bool LocalGameServices::StoreVersion(const std::string& name, const Version& version) {
    if (m_folder.empty()) {
        m_memoryVersions[name] = version;
        return true;
    }
    std::string bytes(kSavedGameHeader);
    bytes += "played\t" + std::to_string(version.playedTime.Ticks()) + "\n";
    bytes += "description\t" + EscapeField(version.description) + "\n";
    // Count and hash are taken from the raw data, which follows unescaped; LoadVersion checks both
    // against the rest of the file.
    bytes += "data\t" + std::to_string(version.data.size()) + "\t" + Md5Hex(AsText(version.data)) + "\n";
    bytes += AsText(version.data);
    std::string error;
    if (!WriteFileAtomic(SavedGamePath(name), bytes, &error)) {
        Log::Platform(LogLevel::Error, "game services: saved game not written: " + error);
        return false;
    }
    return true;
}

// Reads "<escaped id>\t<score>" lines after the header. Scores gather in a local map and replace
// m_bestScores only when the whole file is good, so one bad line means none are used. A file with
// just the header is good and gives no scores.
void LocalGameServices::LoadScores() {
    const std::filesystem::path path = m_folder / "leaderboard.txt";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return;
    }
    const auto bytes = ReadWholeFile(path);
    std::map<std::string, std::int64_t, std::less<>> scores;
    bool good = bytes && bytes->starts_with(kScoresHeader);
    std::size_t at = kScoresHeader.size();
    // Testing good first matters: it is false when the file could not be read, and bytes must not
    // be dereferenced then.
    while (good && at < bytes->size()) {
        const auto line = NextLine(*bytes, at);
        // Splits at the last tab because the score is the last field. A line without a tab, or
        // with a score that does not parse, makes the file damaged.
        const std::size_t tab = line ? line->rfind('\t') : std::string_view::npos;
        const auto score =
            tab != std::string_view::npos ? ParseExact<std::int64_t>(line->substr(tab + 1)) : std::nullopt;
        const auto id = score ? UnescapeField(line->substr(0, tab)) : std::nullopt;
        good = id.has_value();
        if (good) {
            scores[*id] = *score;
        }
    }
    if (!good) {
        // Kept now: the next score written replaces the file.
        const auto copy = bytes ? KeepDamagedCopy(path, *bytes) : std::nullopt;
        Log::Platform(LogLevel::Error,
                      "game services: scores " + path.string() + " are damaged; starting afresh" + DamagedNote(copy));
        return;
    }
    m_bestScores = std::move(scores);
}

// Writes all scores again on each change, in order of id. A failed write is only logged; the
// scores in memory stay and go out with the next change.
void LocalGameServices::StoreScores() {
    if (m_folder.empty()) {
        return;
    }
    std::string bytes(kScoresHeader);
    for (const auto& [id, score] : m_bestScores) {
        bytes += EscapeField(id) + "\t" + std::to_string(score) + "\n";
    }
    std::string error;
    if (!WriteFileAtomic(m_folder / "leaderboard.txt", bytes, &error)) {
        Log::Platform(LogLevel::Error, "game services: scores not written: " + error);
    }
}

}  // namespace fen
