#pragma once
// The whole save database: loads the nine tables in order, flushes the player and honor rows once per frame and
// performs the two reincarnation resets.

#include <string>

#include "framework/Singleton.h"

class LocalDBInfoManager : public Singleton<LocalDBInfoManager> {
    friend class Singleton<LocalDBInfoManager>;
    LocalDBInfoManager() = default;

  public:
    // Loads every table (player, soldier, hero, stage, page reward, relic, map, honor, king buff) from the open
    // save database. False when one fails; the error is logged and kept in LastError().
    bool LoadLocalDBInfo();
    // Writes the player row, then the honor row, when changed; a failed write keeps its row marked for the next
    // frame.
    void Update();
    // The normal reset: gold and the last cleared stage 0, no stage cleared, no soldier, every hero unemployed,
    // unplaced and not exploring; one transaction. False (logged, nothing changed) when it fails.
    bool OnReinCarnation();
    // The high-class reset: gold and the last cleared stage 0, no stage cleared; one transaction. False (logged,
    // nothing changed) when it fails.
    bool OnReinCarnation_HIGH_CLASS();
    // Drops the nine tables; memory is left as it is.
    void DropTable();

    // Why the last load failed; empty when it did not.
    const std::string& LastError() const { return m_strLastError; }

  private:
    bool ReinCarnate(bool bNormal);

    std::string m_strLastError;
};
