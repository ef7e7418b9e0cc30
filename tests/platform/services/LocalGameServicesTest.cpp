/*
 * Drives LocalGameServices through requests that take a callback and are answered by a later Pump.
 * Frame advances the frame count and pumps once; Open, Commit and Read wrap one request and one
 * frame and return what the callback stored in an Answer. A saved game needs a sign-in, then an
 * open, whose metadata is passed on to reads and to the commit that closes it. Restart puts a new
 * client on the same folder, which separates what reached the disk from what was only in memory.
 * Scripted outcomes and hand-damaged files bring about the failures.
 */
#include "platform/services/LocalGameServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "support/TempDir.h"

namespace fen {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Operation = LocalGameServices::Operation;

// Takes the characters as they are, with no terminating zero, so sizes match the text.
Bytes ToBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// What a saved-game callback received, and in which frame.
struct Answer {
    bool called = false;
    // Not a possible frame, since m_frame starts at 0 and only grows.
    int frame = -1;
    // Starts as a failure, so an Answer that no callback filled cannot pass for a success.
    SavedGameStatus status = SavedGameStatus::InternalError;
    SavedGameMetadataPtr metadata;
    Bytes data;
};

class LocalGameServicesTest : public ::testing::Test {
  protected:
    // The members are already initialised when the constructor body runs, so Restart can use the
    // path of m_dir.
    LocalGameServicesTest() { Restart(); }
    void TearDown() override { ProcessState::ResetAll(); }

    // A new client on the same data folder, as after a restart of the game.
    void Restart() {
        // The assignment destroys the old client after the new one is built. Its sign-in goes with
        // it, so cases sign in again after a Restart.
        m_services = std::make_unique<LocalGameServices>(m_dir.Path());
        m_services->Initialise({.savedGames = true});
    }

    void Frame() {
        // Counted before pumping, so a callback run by this pump records the frame in which it is
        // answered.
        ++m_frame;
        m_services->Pump();
    }

    void SignIn() {
        bool result = false;
        m_services->Authenticate([&](bool ok) { result = ok; });
        Frame();
        // A failed ASSERT returns from this helper only; the test that called it carries on.
        ASSERT_TRUE(result);
    }

    // The callback keeps a reference to the Answer, which must therefore live until the request is
    // answered. Open, Commit and Read have a local Answer and pump a single frame, so they fit
    // only the default delay of one frame.
    SavedGameCallback Into(Answer& answer) {
        return [this, &answer](SavedGameStatus status, SavedGameMetadataPtr metadata) {
            answer = {true, m_frame, status, std::move(metadata), {}};
        };
    }
    SavedGameDataCallback DataInto(Answer& answer) {
        return [this, &answer](SavedGameStatus status, Bytes data) {
            // Read answers carry no metadata, so that field stays null.
            answer = {true, m_frame, status, nullptr, std::move(data)};
        };
    }

    Answer Open(std::string_view name) {
        Answer answer;
        m_services->OpenSavedGame(name, Into(answer));
        Frame();
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns one.
        EXPECT_TRUE(answer.called);
        return answer;
    }
    Answer Commit(const SavedGameMetadataPtr& metadata, const SavedGameUpdate& update, Bytes data) {
        Answer answer;
        m_services->CommitUpdate(metadata, update, std::move(data), Into(answer));
        Frame();
        EXPECT_TRUE(answer.called);
        return answer;
    }
    Answer Read(const SavedGameMetadataPtr& metadata) {
        Answer answer;
        m_services->ReadBinaryData(metadata, DataInto(answer));
        Frame();
        EXPECT_TRUE(answer.called);
        return answer;
    }
    // Writes a saved game through the service and returns nothing; fails the test on any error.
    void Save(std::string_view name, TimeSpan played, Bytes data) {
        // A commit needs an open snapshot, so the game is opened first and its metadata handed on.
        const Answer opened = Open(name);
        ASSERT_EQ(opened.status, SavedGameStatus::Success);
        ASSERT_EQ(Commit(opened.metadata, {played, "saved"}, std::move(data)).status, SavedGameStatus::Success);
    }

    // Declared before m_services, so the folder object exists before the client and is destroyed
    // after it.
    test::TempDir m_dir;
    std::unique_ptr<LocalGameServices> m_services;
    int m_frame = 0;
};

TEST_F(LocalGameServicesTest, SignInAnswersOnALaterFrame) {
    int calls = 0;
    bool result = false;
    m_services->Authenticate([&](bool ok) {
        ++calls;
        result = ok;
    });
    // The answer must not arrive inside the request itself, and IsAuthenticated changes only
    // together with it.
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(m_services->IsAuthenticated());
    Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(result);
    EXPECT_TRUE(m_services->IsAuthenticated());
    Frame();
    // Another frame must not deliver the same answer again.
    EXPECT_EQ(calls, 1);

    // With a delay of 3 the answer comes on the third frame after the request: two frames leave
    // the flag false and the next one sets it.
    m_services->SetAnswerDelayFrames(3);
    bool again = false;
    m_services->Authenticate([&](bool ok) { again = ok; });
    Frame();
    Frame();
    EXPECT_FALSE(again);
    Frame();
    EXPECT_TRUE(again);
}

TEST_F(LocalGameServicesTest, SignInFailures) {
    LocalGameServices uninitialised;
    // Starts as true, so a false afterwards proves that the callback ran.
    bool result = true;
    uninitialised.Authenticate([&](bool ok) { result = ok; });
    // Initialise was not called, yet the refusal still comes through the callback and a pump, like
    // any other answer.
    uninitialised.Pump();
    EXPECT_FALSE(result);
    EXPECT_FALSE(uninitialised.IsAuthenticated());

    m_services->ScriptNext(Operation::Authenticate, {SavedGameStatus::AuthenticationError});
    m_services->Authenticate([&](bool ok) { result = ok; });
    Frame();
    EXPECT_FALSE(result);
    EXPECT_FALSE(m_services->IsAuthenticated());
    SignIn();  // the script is used up
}

TEST_F(LocalGameServicesTest, ServiceThatNeverAnswers) {
    m_services->SetAnswering(false);
    bool called = false;
    m_services->Authenticate([&](bool) { called = true; });
    m_services->OpenSavedGame("FenBulwark", [&](SavedGameStatus, SavedGameMetadataPtr) { called = true; });
    for (int i = 0; i < 100; ++i) {
        Frame();
    }
    EXPECT_FALSE(called);
    // Unanswered requests are not kept as pending, so an empty queue does not mean that everything
    // was answered.
    EXPECT_EQ(m_services->PendingAnswers(), 0u);
}

TEST_F(LocalGameServicesTest, ScoresNeedSignInAndKeepTheBest) {
    std::vector<bool> results;
    auto record = [&](bool ok) { results.push_back(ok); };
    m_services->ReportScore("board", 100, record);
    Frame();
    SignIn();
    m_services->ReportScore("board", 300, record);
    m_services->ReportScore("board", 200, record);
    m_services->ReportScore("", 50, record);
    // The script takes effect on the report made after it. The three reports above are still
    // waiting for their answers at this point and are not touched.
    m_services->ScriptNext(Operation::ReportScore, {SavedGameStatus::TimeoutError});
    m_services->ReportScore("board", 999, record);
    Frame();
    // In request order: 100 is refused before the sign-in, 300 is stored, 200 is accepted although
    // it does not beat 300, the empty board name is refused, and 999 times out as scripted without
    // being stored.
    EXPECT_EQ(results, (std::vector<bool>{false, true, true, false, false}));
    EXPECT_EQ(m_services->BestScore("board"), 300);
    EXPECT_EQ(m_services->BestScore("other"), std::nullopt);
    Restart();
    // The score came from the disk, and reading it needs no sign-in.
    EXPECT_EQ(m_services->BestScore("board"), 300);

    ScopedLogCapture capture;
    m_services->ShowLeaderboard();
    EXPECT_TRUE(capture->Has("PLATFORM, game services: the leaderboard needs a signed-in user"));
    SignIn();
    m_services->ShowLeaderboard();
    EXPECT_TRUE(capture->Has("PLATFORM, game services: leaderboard board=300"));
}

TEST_F(LocalGameServicesTest, SavedGameRoundTripAcrossARestart) {
    SignIn();
    const int requestFrame = m_frame;
    const Answer opened = Open("FenBulwark");
    // Answered by the first pump after the request.
    EXPECT_EQ(opened.frame, requestFrame + 1);
    ASSERT_EQ(opened.status, SavedGameStatus::Success);
    ASSERT_TRUE(opened.metadata);
    EXPECT_TRUE(opened.metadata->isOpen);
    EXPECT_EQ(opened.metadata->filename, "FenBulwark");
    EXPECT_EQ(opened.metadata->totalTimePlayed, TimeSpan());
    EXPECT_TRUE(Read(opened.metadata).data.empty());  // a new saved game is empty

    // Zeros, 255 and a newline would be cut or changed if the data were handled as text. The last
    // 0 shows that the length is kept and not worked out from a terminator.
    const Bytes payload = {0, 1, 2, 255, '\n', 0};
    const Answer committed =
        Commit(opened.metadata, {TimeSpan::FromMinutes(5), "Saved game at 2024-05-01T10:00:00\nline"}, payload);
    ASSERT_EQ(committed.status, SavedGameStatus::Success);
    ASSERT_TRUE(committed.metadata);
    // The commit closes the game, so a further change needs a new open.
    EXPECT_FALSE(committed.metadata->isOpen);
    EXPECT_EQ(committed.metadata->totalTimePlayed, TimeSpan::FromMinutes(5));

    Restart();
    SignIn();
    const Answer reopened = Open("FenBulwark");
    ASSERT_EQ(reopened.status, SavedGameStatus::Success);
    EXPECT_EQ(reopened.metadata->totalTimePlayed, TimeSpan::FromMinutes(5));
    // The line break must come back as part of the description and not end it early.
    EXPECT_EQ(reopened.metadata->description, "Saved game at 2024-05-01T10:00:00\nline");
    const Answer read = Read(reopened.metadata);
    EXPECT_EQ(read.status, SavedGameStatus::Success);
    EXPECT_EQ(read.data, payload);

    // An update without a played time keeps the stored one.
    ASSERT_EQ(Commit(reopened.metadata, {std::nullopt, "again"}, ToBytes("x")).status, SavedGameStatus::Success);
    EXPECT_EQ(Open("FenBulwark").metadata->totalTimePlayed, TimeSpan::FromMinutes(5));
}

TEST_F(LocalGameServicesTest, RequestsMadeInACallbackAnswerOnTheNextFrame) {
    SignIn();
    // Filled one frame after the open callback has returned, so it has to live in the test and not
    // in that callback.
    Answer committed;
    int openedFrame = -1;
    m_services->OpenSavedGame("FenBulwark", [&](SavedGameStatus, SavedGameMetadataPtr metadata) {
        openedFrame = m_frame;
        // Requested while Pump is still delivering the open answer. If it were answered in the
        // same pump, callbacks that keep making requests could hold a single frame without end.
        m_services->CommitUpdate(metadata, {TimeSpan::FromSeconds(1), "d"}, ToBytes("data"), Into(committed));
    });
    Frame();
    EXPECT_EQ(openedFrame, m_frame);
    EXPECT_FALSE(committed.called);
    Frame();
    EXPECT_TRUE(committed.called);
    EXPECT_EQ(committed.frame, openedFrame + 1);
    EXPECT_EQ(committed.status, SavedGameStatus::Success);
}

TEST_F(LocalGameServicesTest, ConflictsKeepTheLongestPlayedTime) {
    SignIn();
    Save("FenBulwark", TimeSpan::FromMinutes(10), ToBytes("device"));
    m_services->AddConflictingVersion("FenBulwark", TimeSpan::FromMinutes(20), "longer", ToBytes("longer"));
    m_services->AddConflictingVersion("FenBulwark", TimeSpan::FromMinutes(5), "shorter", ToBytes("shorter"));
    const Answer opened = Open("FenBulwark");
    // The stored 10 minutes compete with 20 and 5. The longest time wins and brings its own data
    // along, whatever the order in which the versions were added.
    EXPECT_EQ(opened.metadata->totalTimePlayed, TimeSpan::FromMinutes(20));
    EXPECT_EQ(Read(opened.metadata).data, ToBytes("longer"));
    Restart();  // the resolution was written
    SignIn();
    EXPECT_EQ(Read(Open("FenBulwark").metadata).data, ToBytes("longer"));

    m_services->AddConflictingVersion("FenBulwark", TimeSpan::FromMinutes(20), "tie", ToBytes("tie"));
    EXPECT_EQ(Read(Open("FenBulwark").metadata).data, ToBytes("longer"));  // a tie keeps what is there
}

TEST_F(LocalGameServicesTest, RefusedRequests) {
    // Not signed in.
    Answer answer = Open("FenBulwark");
    EXPECT_EQ(answer.status, SavedGameStatus::AuthenticationError);
    EXPECT_EQ(answer.metadata, nullptr);
    SignIn();

    // The name becomes part of a file name, as in FenBulwark.sav, so separators that could lead
    // out of the folder are refused. So are an empty name, a space, a lone dot and a name of 101
    // characters.
    for (const std::string& name :
         std::vector<std::string>{"", "../escape", "a/b", "a b", ".", std::string(101, 'a')}) {
        EXPECT_EQ(Open(name).status, SavedGameStatus::BadInputError) << name;
    }

    const Answer opened = Open("FenBulwark");
    EXPECT_EQ(Commit(nullptr, {}, ToBytes("x")).status, SavedGameStatus::BadInputError);
    EXPECT_EQ(Read(nullptr).status, SavedGameStatus::BadInputError);
    // One byte over 3 MiB, 3145729 in all. The refusal leaves the snapshot open, which is why the
    // next commit can use the same metadata.
    EXPECT_EQ(Commit(opened.metadata, {}, Bytes(3 * 1024 * 1024 + 1)).status, SavedGameStatus::BadInputError);
    const Answer committed = Commit(opened.metadata, {}, ToBytes("x"));
    ASSERT_EQ(committed.status, SavedGameStatus::Success);
    // The snapshot is closed by the commit.
    EXPECT_EQ(Commit(opened.metadata, {}, ToBytes("y")).status, SavedGameStatus::BadInputError);
    EXPECT_EQ(Read(opened.metadata).status, SavedGameStatus::BadInputError);
    // The metadata returned by the commit is closed as well and cannot take the place of a new
    // open.
    EXPECT_EQ(Commit(committed.metadata, {}, ToBytes("y")).status, SavedGameStatus::BadInputError);

    LocalGameServices withoutSavedGames;
    withoutSavedGames.Initialise({.savedGames = false});
    // Signs in first, so that the refusal below comes from savedGames being false; without a
    // sign-in the status would be AuthenticationError.
    withoutSavedGames.Authenticate({});
    withoutSavedGames.Pump();
    Answer refused;
    withoutSavedGames.OpenSavedGame("FenBulwark", Into(refused));
    withoutSavedGames.Pump();
    EXPECT_EQ(refused.status, SavedGameStatus::InternalError);
}

TEST_F(LocalGameServicesTest, ScriptedFailuresAndMissingMetadata) {
    SignIn();
    Save("FenBulwark", TimeSpan::FromMinutes(1), ToBytes("kept"));

    m_services->ScriptNext(Operation::OpenSavedGame, {SavedGameStatus::TimeoutError});
    Answer answer = Open("FenBulwark");
    EXPECT_EQ(answer.status, SavedGameStatus::TimeoutError);
    // A failed open can still carry metadata that names the game, but it is not open.
    ASSERT_TRUE(answer.metadata);
    EXPECT_FALSE(answer.metadata->isOpen);
    EXPECT_EQ(answer.metadata->filename, "FenBulwark");

    // The second value says whether the answer carries metadata. With false even a Success comes
    // with null, so a caller has to check the pointer as well as the status.
    m_services->ScriptNext(Operation::OpenSavedGame, {SavedGameStatus::Success, false});
    answer = Open("FenBulwark");
    EXPECT_EQ(answer.status, SavedGameStatus::Success);
    EXPECT_EQ(answer.metadata, nullptr);

    const Answer opened = Open("FenBulwark");
    m_services->ScriptNext(Operation::CommitUpdate, {SavedGameStatus::InternalError});
    answer = Commit(opened.metadata, {}, ToBytes("lost"));
    EXPECT_EQ(answer.status, SavedGameStatus::InternalError);
    ASSERT_TRUE(answer.metadata);
    // A failed commit leaves the snapshot open, so the same metadata serves for the commit and the
    // reads that follow.
    EXPECT_TRUE(answer.metadata->isOpen);
    m_services->ScriptNext(Operation::CommitUpdate, {SavedGameStatus::InternalError, false});
    EXPECT_EQ(Commit(opened.metadata, {}, ToBytes("lost")).metadata, nullptr);
    m_services->ScriptNext(Operation::ReadBinaryData, {SavedGameStatus::TimeoutError});
    answer = Read(opened.metadata);
    EXPECT_EQ(answer.status, SavedGameStatus::TimeoutError);
    EXPECT_TRUE(answer.data.empty());
    EXPECT_EQ(Read(opened.metadata).data, ToBytes("kept"));  // failed commits changed nothing
}

TEST_F(LocalGameServicesTest, DamagedSavedGameReadsAsNew) {
    SignIn();
    Save("FenBulwark", TimeSpan::FromMinutes(3), ToBytes("payload"));
    const auto file = m_dir / "GameServices" / "SavedGames" / "FenBulwark.sav";
    std::string bytes = test::ReadFile(file);
    // Flips the lowest bit of the last byte. The length stays the same, so the damage can be found
    // only by checking the content.
    bytes.back() = static_cast<char>(bytes.back() ^ 1);
    test::WriteFile(file, bytes);

    ScopedLogCapture capture;
    const Answer opened = Open("FenBulwark");
    // Damage does not show in the status: the game opens with Success, no played time and no data,
    // and the log line and the kept copy are what tell of it.
    ASSERT_EQ(opened.status, SavedGameStatus::Success);
    EXPECT_EQ(opened.metadata->totalTimePlayed, TimeSpan());
    EXPECT_TRUE(Read(opened.metadata).data.empty());
    EXPECT_EQ(capture->Count("PLATFORM, game services: saved game"), 1u);
    // The copy holds the damaged bytes exactly as they were found.
    EXPECT_EQ(test::ReadFile(file.string() + ".bad.1"), bytes);
    EXPECT_TRUE(capture->Contains("the damaged file is kept as " + file.string() + ".bad.1"));
    ASSERT_EQ(Commit(opened.metadata, {TimeSpan::FromMinutes(4), "new"}, ToBytes("fresh")).status,
              SavedGameStatus::Success);
    EXPECT_EQ(Read(Open("FenBulwark").metadata).data, ToBytes("fresh"));
}

TEST_F(LocalGameServicesTest, EachDamageIsKeptInANumberedCopy) {
    SignIn();
    struct Case {
        const char* name;
        std::filesystem::path file;
        // Reads the file as the game does, which finds it damaged.
        std::function<void()> read;
    };
    // Opening the game finds the damage in a saved game, while the leaderboard is read when a
    // client starts. The leaderboard has to come second, because its Restart drops the sign-in
    // that Open needs.
    const Case cases[] = {
        {"saved game", m_dir / "GameServices" / "SavedGames" / "FenBulwark.sav", [this] { Open("FenBulwark"); }},
        {"leaderboard", m_dir / "GameServices" / "leaderboard.txt", [this] { Restart(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing has been saved yet, so the folders may not exist.
        std::filesystem::create_directories(c.file.parent_path());
        // Seven damages go into five places. Dropping the oldest moves the others down, so copy 1
        // ends up with damage 3 and copy 5 with damage 7.
        for (int damage = 1; damage <= 7; ++damage) {
            test::WriteFile(c.file, "damage " + std::to_string(damage));
            c.read();
            c.read();  // the same damage read again is not kept twice
        }
        // The five newest, oldest first; the first two damages were dropped.
        for (int number = 1; number <= 5; ++number) {
            EXPECT_EQ(test::ReadFile(c.file.string() + ".bad." + std::to_string(number)),
                      "damage " + std::to_string(number + 2));
        }
        EXPECT_FALSE(std::filesystem::exists(c.file.string() + ".bad.6"));

        // A folder where the file should be: nothing can be copied, and the message does not claim a copy.
        std::filesystem::remove(c.file);
        std::filesystem::create_directory(c.file);
        ScopedLogCapture capture;
        c.read();
        EXPECT_TRUE(capture->Contains("no copy of the damaged file could be kept"));
        EXPECT_FALSE(capture->Contains("is kept as"));
        // The failed attempt must not have pushed out a copy kept earlier.
        EXPECT_EQ(test::ReadFile(c.file.string() + ".bad.5"), "damage 7");
    }
}

TEST_F(LocalGameServicesTest, MemoryOnlyClientKeepsSavedGamesForTheSession) {
    // Built without a folder, in place of the client that the fixture made.
    m_services = std::make_unique<LocalGameServices>();
    m_services->Initialise({.savedGames = true});
    SignIn();
    Save("FenBulwark", TimeSpan::FromMinutes(2), ToBytes("memory"));
    EXPECT_EQ(Read(Open("FenBulwark").metadata).data, ToBytes("memory"));
    // The fixture's folder still exists but gets no saved games from this client.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "GameServices" / "SavedGames"));
}

TEST_F(LocalGameServicesTest, DebugLogFlag) {
    ScopedLogCapture capture;
    SignIn();
    // With the flag off, a successful sign-in logs nothing.
    EXPECT_TRUE(capture->Records().empty());
    m_services->SetDebugLog(true);
    Open("FenBulwark");
    // One line is logged for the request and another, with the status, for its answer.
    EXPECT_TRUE(capture->Has("PLATFORM, game services: open saved game FenBulwark"));
    EXPECT_TRUE(capture->Has("PLATFORM, game services: open saved game FenBulwark: Success"));
}

TEST_F(LocalGameServicesTest, AThrowingCallbackDoesNotStopThePump) {
    ScopedLogCapture capture;
    bool second = false;
    // Both answers are due in the same pump, and the one asked for first throws. The exception is
    // caught and logged there, so the second callback still gets its answer.
    m_services->Authenticate([](bool) { throw std::runtime_error("boom"); });
    m_services->Authenticate([&](bool ok) { second = ok; });
    Frame();
    EXPECT_TRUE(second);
    EXPECT_TRUE(capture->Has("PLATFORM, game services: a callback failed: boom"));
}

TEST_F(LocalGameServicesTest, StatusNamesAndProcessClient) {
    EXPECT_STREQ(SavedGameStatusName(SavedGameStatus::Success), "Success");
    EXPECT_STREQ(SavedGameStatusName(SavedGameStatus::TimeoutError), "TimeoutError");
    EXPECT_STREQ(SavedGameStatusName(SavedGameStatus::AuthenticationError), "AuthenticationError");
    // Current gives a usable client even before one is installed, just not a signed-in one.
    GameServices& current = GameServices::Current();
    EXPECT_FALSE(current.IsAuthenticated());
    auto installed = std::make_unique<LocalGameServices>(m_dir.Path());
    // Taken before the move, because the unique_ptr is empty once Install has the client.
    GameServices* raw = installed.get();
    GameServices::Install(std::move(installed));
    EXPECT_EQ(&GameServices::Current(), raw);
}

}  // namespace
}  // namespace fen
