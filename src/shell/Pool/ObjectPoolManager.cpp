/*
 * Pools GameObject copies by resource path, one queue per path. PreloadObj puts inactive copies at
 * the back and GetObj takes from the front, so a copy leaves the pool for good once it is handed
 * out; no method here takes one back.
 */
#include "shell/Pool/ObjectPoolManager.h"

#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"

// With three preloads of one path, the first three GetObj calls use the copies and the fourth
// instantiates.
void ObjectPoolManager::PreloadObj(const std::string& strPath) {
    if (strPath.empty()) {
        return;
    }
    fen::GameObject* copy = fen::Instantiate(fen::Resources::Load<fen::Template>(strPath));
    if (copy == nullptr) {
        return;
    }
    copy->SetActive(false);
    auto& copies = m_ObjPoolDic[strPath];
    // Copies a scene load took away would otherwise pile up, battle after battle.
    std::erase_if(copies, [](const fen::Ref<fen::GameObject>& pooled) { return !pooled; });
    copies.emplace_back(copy);
}

fen::GameObject* ObjectPoolManager::GetObj(const std::string& strPath) {
    auto it = m_ObjPoolDic.find(strPath);
    if (it != m_ObjPoolDic.end() && !it->second.empty()) {
        fen::Ref<fen::GameObject> copy = it->second.front();
        it->second.pop_front();
        // The ref can be empty if its object was destroyed; that entry is already popped, so the
        // call falls through to a new instance.
        if (copy) {
            copy->SetActive(true);
            return copy.Get();
        }
    }
    if (strPath.empty()) {
        return nullptr;
    }
    return fen::Instantiate(fen::Resources::Load<fen::Template>(strPath));
}

void ObjectPoolManager::Clear() {
    m_ObjPoolDic.clear();
}

std::size_t ObjectPoolManager::PooledCount() const {
    std::size_t count = 0;
    for (const auto& [path, copies] : m_ObjPoolDic) {
        count += copies.size();
    }
    return count;
}
