#pragma once
// How the HUD's behaviours find their widgets when they wake: by path below their own object, each missing child
// logged once with the screen's name and the path, its field left empty.

#include <string>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace ui::hud {

inline fen::GameObject* BindObject(fen::Transform& root, std::string_view path, std::string_view screen) {
    fen::Transform* found = path.empty() ? &root : root.Find(path);
    if (found == nullptr) {
        fen::Log::Error("ERROR, " + std::string(screen) + ", Awake(), no child : " + std::string(path));
        return nullptr;
    }
    return &found->GetGameObject();
}

template <class T>
T* BindComponent(fen::Transform& root, std::string_view path, std::string_view screen) {
    fen::GameObject* object = BindObject(root, path, screen);
    if (object == nullptr) {
        return nullptr;
    }
    T* component = object->GetComponent<T>();
    if (component == nullptr) {
        fen::Log::Error("ERROR, " + std::string(screen) + ", Awake(), no widget on : " + std::string(path));
    }
    return component;
}

inline void SetActive(fen::GameObject* object, bool active) {
    if (object != nullptr && object->ActiveSelf() != active) {
        object->SetActive(active);
    }
}

}  // namespace ui::hud
