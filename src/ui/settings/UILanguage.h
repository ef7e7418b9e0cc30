#pragma once
// The language popup (UI_LANGUAGE): Korean or English. Another language than the current one, once confirmed, is
// stored and the game restarts into the lobby, so every screen is built again in it.

#include <string>

#include "platform/core/Ref.h"
#include "shell/Services/UIBase.h"

namespace fen {
class GameObject;
class Label;
}  // namespace fen

namespace ui {

class UILanguage : public UIBase {
  public:
    // Finds the button, sets its label and makes its click choose the language.
    void InitBtn(fen::Ref<fen::GameObject>& button, const char* name, int textId, const std::string& language);
    void OnChangeLanguage(const std::string& language);
    void OnChangeLangOk();
    void OnClickClose();

    fen::Ref<fen::Label> m_lbTitle;
    fen::Ref<fen::GameObject> m_btnClose;
    fen::Ref<fen::GameObject> m_btnKR;
    fen::Ref<fen::GameObject> m_btnEN;
    // The language waiting for confirmation.
    std::string strSelectedLang;

  protected:
    void Awake() override;
};

}  // namespace ui
