/*
 * Translates typed questions about the player's local state into reads and writes of keyed
 * integers, floats and strings in the shared preference store. Flags are kept as 1 or 0 and
 * counters as plain integers, and a key that was never set reads as the default given at the call.
 * Numbered items append their index to a key prefix, so scenario 3 lives under "SCENARIO_KEY_3".
 * The parsed advert time is the one value held in memory, and the store's change count decides
 * when it is stale.
 */
#include "framework/Preference/PlayerLocalInfoManager.h"

#include <algorithm>
#include <cmath>

#include "platform/core/WallClock.h"
#include "platform/runtime/CalendarTime.h"
#include "platform/storage/PreferenceStore.h"

namespace {

fen::PreferenceStore& Store() {
    return fen::PreferenceStore::Shared();
}

// The finite test comes first because std::clamp would pass NaN through. A stored 1.7 reads as 1,
// -0.2 as 0, and NaN or infinity as 0.5.
float Volume(float stored) {
    if (!std::isfinite(stored)) {
        return 0.5f;
    }
    return std::clamp(stored, 0.0f, 1.0f);
}

}  // namespace

// These strings are the storage keys themselves, so they must keep their exact spelling; a changed
// key would no longer find values already saved on a device.
PlayerLocalInfoManager::PlayerLocalInfoManager()
    : m_strLangSelected("LANG_SLECTED"),
      m_strBGMValue("BGM_VALUE"),
      m_strSfxValue("SFX_VALUE"),
      m_strShowReviewKey("SHOW_REVIEW"),
      m_LoadCloudDataKey("CLOUD_DATA_LOAD"),
      m_ScenarioKey("SCENARIO_KEY_"),
      m_ScenarioTutorialKey("S_T_KEY_"),
      m_ScenarioTutorialLastKey("LAST_TUTORIAL"),
      m_strAdvertiseViewCountKey("ADVERTISE_VIEW_COUNT_KEY"),
      m_strAdvertiseViewTimeKey("ADVERTISE_VIEW_TIME_KEY"),
      m_strSTAGE_PROGRESS_COUNT_KEY("STAGE_PROGRESS_COUNT_KEY") {}

std::string PlayerLocalInfoManager::GetSelectedLang() const {
    return Store().GetString(m_strLangSelected, "");
}

void PlayerLocalInfoManager::SetSelectedLang(const std::string& strSelectLang) {
    Store().SetString(m_strLangSelected, strSelectLang);
}

float PlayerLocalInfoManager::GetBGMValue() const {
    return Volume(Store().GetFloat(m_strBGMValue, 0.5f));
}

// The value is stored as given and limited only on reading: after setting 2.0, GetBGMValue returns
// 1.0.
void PlayerLocalInfoManager::SetBGMValue(float fValue) {
    Store().SetFloat(m_strBGMValue, fValue);
}

float PlayerLocalInfoManager::GetSFXValue() const {
    return Volume(Store().GetFloat(m_strSfxValue, 0.5f));
}

void PlayerLocalInfoManager::SetSFXValue(float fValue) {
    Store().SetFloat(m_strSfxValue, fValue);
}

// Only a stored 1 counts as true; a missing key or another number reads as false.
bool PlayerLocalInfoManager::IsShowReview() const {
    return Store().GetInt(m_strShowReviewKey, 0) == 1;
}

void PlayerLocalInfoManager::SetShowReview(bool bShow) {
    Store().SetInt(m_strShowReviewKey, bShow ? 1 : 0);
}

bool PlayerLocalInfoManager::IsCloudDataLoad() const {
    return Store().GetInt(m_LoadCloudDataKey, 0) == 1;
}

void PlayerLocalInfoManager::SetCloudDataLoad() {
    Store().SetInt(m_LoadCloudDataKey, 1);
}

bool PlayerLocalInfoManager::IsScenarioPlayed(int iScenarioIdx) const {
    return Store().GetInt(m_ScenarioKey + std::to_string(iScenarioIdx), 0) == 1;
}

void PlayerLocalInfoManager::SetScenarioPlayed(int iScenarioIdx) {
    Store().SetInt(m_ScenarioKey + std::to_string(iScenarioIdx), 1);
}

bool PlayerLocalInfoManager::IsScenarioTutorialPlayed(int iIdx) const {
    return Store().GetInt(m_ScenarioTutorialKey + std::to_string(iIdx), 0) == 1;
}

void PlayerLocalInfoManager::SetScenarioTutorialPlayed(int iIdx) {
    SetLastTutorialIdx(iIdx);
    Store().SetInt(m_ScenarioTutorialKey + std::to_string(iIdx), 1);
}

void PlayerLocalInfoManager::SetLastTutorialIdx(int iIdx) {
    // The last index only rises: with 5 stored, 3 changes nothing and 7 replaces it. A missing
    // entry counts as 0, so zero and negative indices are not stored on a fresh device.
    if (iIdx > Store().GetInt(m_ScenarioTutorialLastKey, 0)) {
        Store().SetInt(m_ScenarioTutorialLastKey, iIdx);
    }
}

int PlayerLocalInfoManager::GetLastTutorialIdx() const {
    return Store().GetInt(m_ScenarioTutorialLastKey, 0);
}

int PlayerLocalInfoManager::GetAdvertiseViewCount() const {
    return Store().GetInt(m_strAdvertiseViewCountKey, 0);
}

void PlayerLocalInfoManager::PlusAdvertiseViewCount() {
    // A missing counter reads as 0, so the first call stores 1.
    Store().SetInt(m_strAdvertiseViewCountKey, GetAdvertiseViewCount() + 1);
}

std::string PlayerLocalInfoManager::GetAdvertiseViewTime() const {
    return Store().GetString(m_strAdvertiseViewTimeKey, "");
}

std::optional<fen::CalendarTime> PlayerLocalInfoManager::GetAdvertiseViewMoment() const {
    // The count is taken before the text is read. If the store changes in between, the entry
    // carries the older count and is parsed again on the next call.
    const std::uint64_t changes = fen::PreferenceStore::ChangeCount();
    if (!m_viewTime || m_viewTime->storeChanges != changes) {
        // An unreadable or empty time is cached too: the outer optional is set while moment stays
        // empty, so the failed parse is not repeated every frame.
        m_viewTime = ParsedViewTime{changes, fen::CalendarTime::ParseIso(GetAdvertiseViewTime())};
    }
    return m_viewTime->moment;
}

void PlayerLocalInfoManager::SetAdvertiseViewTime() {
    const fen::LocalDateTime now = fen::WallClock::Current().LocalNow();
    const auto when = fen::CalendarTime::FromParts(now.year, now.month, now.day, now.hour, now.minute, now.second);
    // If the parts form no valid date, empty text is stored, which reads back as no time at all.
    Store().SetString(m_strAdvertiseViewTimeKey, when ? when->ToIsoText() : std::string());
}

int PlayerLocalInfoManager::GetStageProgressCount() const {
    return Store().GetInt(m_strSTAGE_PROGRESS_COUNT_KEY, 0);
}

void PlayerLocalInfoManager::PlusStageProgressCount() {
    Store().SetInt(m_strSTAGE_PROGRESS_COUNT_KEY, GetStageProgressCount() + 1);
}

void PlayerLocalInfoManager::ClearScenarioInfo() {
    // Writes 0 instead of removing the keys, which reads the same through IsScenarioPlayed.
    // Indices outside 1 to 10 keep their flags.
    for (int i = 1; i <= 10; ++i) {
        Store().SetInt(m_ScenarioKey + std::to_string(i), 0);
    }
}

void PlayerLocalInfoManager::ClearScenarioTutorialInfo(int iMax) {
    for (int i = 1; i <= iMax; ++i) {
        Store().SetInt(m_ScenarioTutorialKey + std::to_string(i), 0);
    }
    // Written directly because SetLastTutorialIdx can only raise the value. This runs even when
    // iMax is below 1 and the loop clears no flags; flags above iMax stay set.
    Store().SetInt(m_ScenarioTutorialLastKey, 0);
}
