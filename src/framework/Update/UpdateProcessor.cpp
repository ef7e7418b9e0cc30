/*
 * Keeps callbacks in a working list and copies it whole to m_hashUpdate after each add or removal;
 * MainUpdate walks a copy of that.
 */
#include "framework/Update/UpdateProcessor.h"

#include <algorithm>

std::string UpdateProcessor::GetDelegateKey(const UpdateFunc& updateFunc) {
    // Target "Hud" and operation "Tick" give "Hud:Tick:"; an empty target gives ":Tick:".
    return updateFunc.target + ":" + updateFunc.operation + ":";
}

void UpdateProcessor::AddUpdate(UpdateFunc updateFunc) {
    std::string key = GetDelegateKey(updateFunc);
    auto found = std::find_if(m_hashWork.begin(), m_hashWork.end(), [&](const auto& e) { return e.first == key; });
    // On a duplicate key the first callback stays and the new one is dropped.
    if (found == m_hashWork.end()) {
        m_hashWork.emplace_back(std::move(key), std::move(updateFunc));
    }
    Clone();
}

void UpdateProcessor::DellUpdate(const UpdateFunc& updateFunc) {
    const std::string key = GetDelegateKey(updateFunc);
    std::erase_if(m_hashWork, [&](const auto& e) { return e.first == key; });
    Clone();
}

void UpdateProcessor::MainUpdate() {
    const auto pass = m_hashUpdate;  // changes made by a callback take effect next pass
    for (const auto& [key, func] : pass) {
        if (func.call) {
            func.call();
        }
    }
}
