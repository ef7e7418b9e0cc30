#pragma once
// The only code that reads and writes the device's stored preferences. Every call reads or writes the store, which
// persists by itself; only the advert's time, asked for every frame, is kept parsed until the store changes.

#include <cstdint>
#include <optional>
#include <string>

#include "framework/Singleton.h"
#include "platform/runtime/CalendarTime.h"

class PlayerLocalInfoManager : public Singleton<PlayerLocalInfoManager> {
    friend class Singleton<PlayerLocalInfoManager>;
    PlayerLocalInfoManager();

  public:
    std::string GetSelectedLang() const;
    void SetSelectedLang(const std::string& strSelectLang);
    // Volumes read back within [0, 1]; 0.5 when never set.
    float GetBGMValue() const;
    void SetBGMValue(float fValue);
    float GetSFXValue() const;
    void SetSFXValue(float fValue);
    bool IsShowReview() const;
    void SetShowReview(bool bShow);
    bool IsCloudDataLoad() const;
    void SetCloudDataLoad();
    bool IsScenarioPlayed(int iScenarioIdx) const;
    void SetScenarioPlayed(int iScenarioIdx);
    bool IsScenarioTutorialPlayed(int iIdx) const;
    // Marks the step played and raises the last step when it is higher.
    void SetScenarioTutorialPlayed(int iIdx);
    void SetLastTutorialIdx(int iIdx);
    int GetLastTutorialIdx() const;
    int GetAdvertiseViewCount() const;
    void PlusAdvertiseViewCount();
    // The local date and time of the last rewarded advert as ISO-8601 text ("2026-12-18T12:44:27"), or empty.
    std::string GetAdvertiseViewTime() const;
    // That time read as a date and time; none when the text is empty or unreadable.
    std::optional<fen::CalendarTime> GetAdvertiseViewMoment() const;
    // Stores the current local date and time of the wall clock.
    void SetAdvertiseViewTime();
    int GetStageProgressCount() const;
    void PlusStageProgressCount();
    void ClearScenarioInfo();
    void ClearScenarioTutorialInfo(int iMax);

    const std::string m_strLangSelected;
    const std::string m_strBGMValue;
    const std::string m_strSfxValue;
    const std::string m_strShowReviewKey;
    const std::string m_LoadCloudDataKey;
    const std::string m_ScenarioKey;
    const std::string m_ScenarioTutorialKey;
    const std::string m_ScenarioTutorialLastKey;
    const std::string m_strAdvertiseViewCountKey;
    const std::string m_strAdvertiseViewTimeKey;
    const std::string m_strSTAGE_PROGRESS_COUNT_KEY;

  private:
    // The advert's time as last parsed, beside the store's change count it was read at.
    struct ParsedViewTime {
        std::uint64_t storeChanges = 0;
        std::optional<fen::CalendarTime> moment;
    };
    mutable std::optional<ParsedViewTime> m_viewTime;
};
