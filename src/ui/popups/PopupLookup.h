#pragma once
// Wake-time lookups of a popup's widgets: a missing child is logged with the screen and the path, and its field
// stays empty.

#include <string>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/widgets/Label.h"
#include "ui/core/UIHelpers.h"

namespace ui {

// The object at path below root; null, logged, when missing.
inline fen::GameObject* WakeFind(fen::Transform& root, std::string_view screen, std::string_view path) {
    fen::GameObject* found = FindPath(root, path);
    if (found == nullptr) {
        fen::Log::Error("ERROR, " + std::string(screen) + ", missing child : " + std::string(path));
    }
    return found;
}

// The component T on the object at path below root; null, logged, when either is missing.
template <class T>
T* WakeFind(fen::Transform& root, std::string_view screen, std::string_view path) {
    fen::GameObject* found = WakeFind(root, screen, path);
    T* component = found != nullptr ? found->GetComponent<T>() : nullptr;
    if (found != nullptr && component == nullptr) {
        fen::Log::Error("ERROR, " + std::string(screen) + ", missing widget : " + std::string(path));
    }
    return component;
}

// Sets the label found at path below root; logged when missing.
inline void WakeText(fen::Transform& root, std::string_view screen, std::string_view path, const std::string& text) {
    if (fen::Label* label = WakeFind<fen::Label>(root, screen, path)) {
        label->SetText(text);
    }
}

}  // namespace ui
