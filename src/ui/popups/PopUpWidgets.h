#pragma once
// What the stage list, result and reincarnation popups share: their children found at wake with a log line for each
// one the layout lacks, texts by id and the game's number format.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace fen {
class Label;
}

namespace ui {

// The child at path below root; a missing one logs the screen and the path and gives null.
fen::GameObject* BindChild(fen::Transform& root, std::string_view path, std::string_view screen);
// The component T on the child at path below root; a missing child or component is logged the same way.
template <class T>
T* BindWidget(fen::Transform& root, std::string_view path, std::string_view screen);

// TextTableManager.GetTextByIndex.
std::string TextOf(int index);
// "{0:n0}": whole number with thousands separators.
std::string FormatCount(std::int64_t value);

// Sets the label's text; nothing without the label.
void SetLabel(const fen::Ref<fen::Label>& label, const std::string& text);
void SetLabel(fen::Label* label, const std::string& text);
// Shows or hides the object; nothing without it.
void SetShown(const fen::Ref<fen::GameObject>& object, bool shown);

void LogMissing(std::string_view screen, std::string_view path);

}  // namespace ui

template <class T>
T* ui::BindWidget(fen::Transform& root, std::string_view path, std::string_view screen) {
    fen::Transform* found = root.Find(path);
    T* widget = found != nullptr ? found->GetGameObject().GetComponent<T>() : nullptr;
    if (widget == nullptr) {
        LogMissing(screen, path);
    }
    return widget;
}
