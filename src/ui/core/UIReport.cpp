/*
 * Builds a text listing of the visible UI, one string per line. DescribeScreens asks the popup
 * registry for the main screen and the open popups. PathBelow names each label by its place in the
 * hierarchy and DescribeLabels lists the labels of one popup. Labels that are inactive or disabled
 * are left out.
 */
#include "ui/core/UIReport.h"

#include "gamedata/Define/EnumInfo.h"
#include "platform/core/GameObject.h"
#include "platform/widgets/Label.h"
#include "ui/core/UIManager.h"

namespace ui {

namespace {

// Climbs from the object to the root, putting each parent's name in front, and leaves the root's
// own name out. A label LBTitle under ROOT under the screen gives "ROOT/LBTitle", and the root
// itself gives an empty path.
std::string PathBelow(const fen::Transform& root, const fen::Transform& object) {
    std::string path;
    for (const fen::Transform* t = &object; t != nullptr && t != &root; t = t->Parent()) {
        path = path.empty() ? t->GetGameObject().Name() : t->GetGameObject().Name() + "/" + path;
    }
    return path;
}

void DescribeLabels(const fen::GameObject& screen, std::vector<std::string>& out) {
    for (fen::Label* label : screen.GetComponentsInChildren<fen::Label>()) {
        if (label->IsActiveAndEnabled()) {
            out.push_back("ui label " + PathBelow(screen.GetTransform(), label->GetTransform()) + " : " +
                          label->Text());
        }
    }
}

}  // namespace

std::vector<std::string> DescribeScreens() {
    std::vector<std::string> out;
    auto* registry = dynamic_cast<UIManager*>(&::UIManager::Instance());
    // The cast fails when the running manager is not this namespace's UIManager, which alone
    // offers the lists read below.
    if (registry == nullptr) {
        out.emplace_back("ui: no popup registry");
        return out;
    }
    fen::GameObject* main = registry->MainUI();
    out.push_back("ui main " + (main != nullptr ? main->Name() : std::string("none")));
    if (main != nullptr) {
        for (fen::Label* label : main->GetComponentsInChildren<fen::Label>()) {
            // The popups under the main UI camera are listed on their own below.
            if (label->IsActiveAndEnabled() && label->GetComponentInParent<UIBase>() == nullptr) {
                out.push_back("ui label " + PathBelow(main->GetTransform(), label->GetTransform()) + " : " +
                              label->Text());
            }
        }
    }
    for (UIBase* popUp : registry->OpenPopUps()) {
        const std::string kind = popUp->m_PopUP ? std::string(EnumName(*popUp->m_PopUP)) : std::string("none");
        out.push_back("ui popup " + kind + " " + popUp->GetGameObject().Name());
        DescribeLabels(popUp->GetGameObject(), out);
    }
    return out;
}

}  // namespace ui
