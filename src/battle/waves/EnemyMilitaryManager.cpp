#include "battle/waves/EnemyMilitaryManager.h"

void EnemyMilitaryManager::Update() {
    for (auto& [id, military] : m_MilitaryInfoDic) {
        military->Update();
    }
}

void EnemyMilitaryManager::OnStageEnd() {
    for (auto& [id, military] : m_MilitaryInfoDic) {
        military->OnStageEnd();
    }
    m_MilitaryInfoDic.Clear();
}
