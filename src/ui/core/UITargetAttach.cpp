/*
 * Keeps a UI object placed over a world object, which is found once by the name in the template
 * and then followed in every late update.
 */
#include "ui/core/UITargetAttach.h"

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "ui/core/UIHelpers.h"

namespace ui {

void UITargetAttach::ReadFields(const nlohmann::json& fields) {
    if (auto found = fields.find("target"); found != fields.end() && found->is_string()) {
        m_targetName = found->get<std::string>();
    }
}

void UITargetAttach::Start() {
    // A target already given through SetTarget wins over the template's name.
    if (!m_gTargetObj && !m_targetName.empty()) {
        m_gTargetObj = fen::GameObject::Find(m_targetName);
    }
}

void UITargetAttach::LateUpdate() {
    if (fen::GameObject* target = m_gTargetObj.Get()) {
        PlaceOverWorldPoint(GetTransform(), target->GetTransform().Position());
    }
}

}  // namespace ui
