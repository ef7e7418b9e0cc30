#include "shell/Util/UtilManager.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "gamedata/Define/DefineManager.h"
#include "platform/core/Math.h"
#include "shell/Root/MainFrameWork.h"

void UtilManager::OnPause() {
    DefineManager::Instance().IN_GAME_SUB_STATE = IN_GAME_SUB_STATE::PAUSE;
}

void UtilManager::OnResume() {
    DefineManager::Instance().IN_GAME_SUB_STATE = IN_GAME_SUB_STATE::PLAY;
}

glm::vec4 UtilManager::GetRelicColor(RELIC_GRADE eGRADE) const {
    switch (eGRADE) {
        case RELIC_GRADE::RARE:
            return {0.0f, 1.0f, 0.0f, 1.0f};
        case RELIC_GRADE::UNIQUE:
            return {1.0f, 0.9215686f, 0.01568628f, 1.0f};
        case RELIC_GRADE::MYTH:
            return {1.0f, 0.0f, 0.0f, 1.0f};
        default:
            return {1.0f, 1.0f, 1.0f, 1.0f};
    }
}

void UtilManager::AddNewRlicID(int iRelicID) {
    if (!m_NewRelicList) {
        m_NewRelicList.emplace();
    }
    if (std::find(m_NewRelicList->begin(), m_NewRelicList->end(), iRelicID) == m_NewRelicList->end()) {
        m_NewRelicList->push_back(iRelicID);
    }
}

void UtilManager::RemoveNewRelicID(int iRelicID) {
    if (m_NewRelicList) {
        std::erase(*m_NewRelicList, iRelicID);
    }
}

bool UtilManager::IsNewRelic(int iRelicID) const {
    return m_NewRelicList &&
           std::find(m_NewRelicList->begin(), m_NewRelicList->end(), iRelicID) != m_NewRelicList->end();
}

void UtilManager::SetLogo(bool bActive) {
    if (MainFrameWork* root = MainFrameWork::GetMainFrameWork()) {
        root->SetLogo(bActive);
    }
}

float UtilManager::GetContAngle(const glm::vec3& fwd, const glm::vec3& targetDir) {
    float angle = fen::Math::Angle(fwd, targetDir);
    if (AngleDir(fwd, targetDir, glm::vec3(0.0f, 1.0f, 0.0f)) == -1) {
        angle = 360.0f - angle;
        if (angle > 359.9999f) {
            angle -= 360.0f;
        }
    }
    return angle;
}

int UtilManager::AngleDir(const glm::vec3& fwd, const glm::vec3& targetDir, const glm::vec3& up) {
    const float dir = glm::dot(glm::cross(fwd, targetDir), up);
    if (dir > 0.0f) {
        return 1;
    }
    if (dir < 0.0f) {
        return -1;
    }
    return 0;
}
