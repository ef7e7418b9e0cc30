#include "shell/Relic/HonorDirectionManager.h"

void HonorDirectionManager::Add(const std::vector<std::int64_t>& directionDataList) {
    m_DirectionDataList = std::make_unique<std::vector<std::int64_t>>(directionDataList);
}

int HonorDirectionManager::GetDirCount() const {
    return m_DirectionDataList ? static_cast<int>(m_DirectionDataList->size()) : 0;
}
