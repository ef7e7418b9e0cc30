/*
 * Small helpers for popups that bind widgets by path and then write to them. A failed lookup is
 * logged once and gives null, which the setters skip, so an incomplete layout costs a label and
 * not the screen.
 */
#include "ui/popups/PopUpWidgets.h"

#include "gamedata/tables/TextTableManager.h"
#include "platform/core/Log.h"
#include "platform/runtime/Format.h"
#include "platform/widgets/Label.h"

namespace ui {

void LogMissing(std::string_view screen, std::string_view path) {
    // Both views are copied into strings because operator+ does not join a string with a
    // string_view.
    fen::Log::Error("ERROR, " + std::string(screen) + ", missing child " + std::string(path));
}

fen::GameObject* BindChild(fen::Transform& root, std::string_view path, std::string_view screen) {
    fen::Transform* found = root.Find(path);
    if (found == nullptr) {
        LogMissing(screen, path);
        return nullptr;
    }
    return &found->GetGameObject();
}

std::string TextOf(int index) {
    return TextTableManager::Instance().GetTextByIndex(index);
}

std::string FormatCount(std::int64_t value) {
    // For example, 1234567 becomes 1,234,567, with no decimals.
    return fen::Format("{0:n0}", value);
}

void SetLabel(const fen::Ref<fen::Label>& label, const std::string& text) {
    SetLabel(label.Get(), text);
}

void SetLabel(fen::Label* label, const std::string& text) {
    if (label != nullptr) {
        label->SetText(text);
    }
}

void SetShown(const fen::Ref<fen::GameObject>& object, bool shown) {
    if (fen::GameObject* found = object.Get()) {
        found->SetActive(shown);
    }
}

}  // namespace ui
