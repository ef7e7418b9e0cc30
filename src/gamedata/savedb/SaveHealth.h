#pragma once
// Whether the save is taking the game's writes: every write that fails is reported here, so the player hears of it
// at once (once per run of failures), a damaged file is never written again, and the session's end can say what
// was not saved.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "framework/Singleton.h"

class SaveHealth : public Singleton<SaveHealth> {
    friend class Singleton<SaveHealth>;
    SaveHealth() = default;

  public:
    // The texts the player is told (text table ids): the title, then why.
    static constexpr int kTextTitle = 3090;
    static constexpr int kTextDiskFull = 3091;
    static constexpr int kTextCannotWrite = 3092;
    static constexpr int kTextDamaged = 3093;
    static constexpr int kTextPreferences = 3094;

    // What the player is to be told (title and content text ids), taken once: the session shows it in the
    // message box at the start of the next frame, so a box that is closing as the write fails cannot take it away.
    std::optional<std::pair<int, int>> TakeTold();

    // A write of `what` that the save did not take: logged with the file and the reason. The first failure after a
    // success (and the first sign of damage) tells the player. A damaged file stops every later write.
    void OnWriteFailed(std::string_view what, const std::exception& error);
    // A write reached the file: the next failure is told again.
    void OnWriteSucceeded() { m_told = false; }
    // A preference that could not be stored (the language, the volumes, the tutorial's marks): told as a save
    // write is, and named at the session's end.
    void OnPreferenceFailed(std::string_view key, std::string_view reason);
    void OnPreferenceStored();

    // False once the file is known damaged: nothing is written into it again.
    bool WritesAllowed() const { return !m_damaged; }
    bool IsDamaged() const { return m_damaged; }
    // Why the file counts as damaged, naming it; empty when it does not.
    std::string DamageMessage() const;
    // What the session could not save, naming the file; empty when everything is saved. Looks at the rows still
    // waiting for the flush and at the preferences that failed.
    std::string UnsavedMessage() const;

  private:
    void TellOnce(int contentText);

    bool m_told = false;
    std::optional<std::pair<int, int>> m_pendingTell;
    bool m_damaged = false;
    std::string m_damagedFile;
    std::string m_damageReason;
    std::string m_lastReason;
    std::string m_failedPreferences;
    std::string m_preferenceReason;
};
