#pragma once
// Inactive copies of object templates made ahead by resource path (the battle's preload makes one per enemy soldier
// of the stage), each handed out once, oldest first. The copies belong to their scene: a scene load takes them, and
// a copy that is gone is replaced by a fresh instance.

#include <deque>
#include <map>
#include <string>

#include "framework/Singleton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class ObjectPoolManager : public Singleton<ObjectPoolManager> {
    friend class Singleton<ObjectPoolManager>;
    ObjectPoolManager() = default;

  public:
    // Adds one inactive copy of the template at the path (at the scene's top level); nothing for an empty path or
    // a path that names no template.
    void PreloadObj(const std::string& strPath);
    // The oldest pooled copy of the path, activated, or else a new instance (active as the template is); null when
    // the path names no template.
    fen::GameObject* GetObj(const std::string& strPath);
    // Forgets every pooled copy without destroying it.
    void Clear();
    // Pooled entries, gone copies included.
    std::size_t PooledCount() const;

  private:
    std::map<std::string, std::deque<fen::Ref<fen::GameObject>>> m_ObjPoolDic;
};
