#pragma once
// UIBase: the behaviour on the root of every popup. It carries the kind the registry opened it as and its two sound
// flags, and offers the deferred close every popup closes itself with. Once a popup is answered or closing it takes
// no further answer (IsClosing), so a second tap cannot pay twice.

#include <functional>
#include <optional>

#include "gamedata/Define/Enums.h"
#include "platform/core/Component.h"

class UIBase : public fen::Component {
  public:
    // The parameterless action of a message box's answers.
    using Callback = std::function<void()>;

    // The kind it was opened as; none until the registry registers it.
    std::optional<UI_POPUP> m_PopUP;
    bool m_bOpenSound = true;
    bool m_bCloseSound = true;

    bool IS_OPEN_SOUND() const { return m_bOpenSound; }
    // One frame later the registry closes this popup's kind, when it still holds this popup; nothing when the popup
    // goes first. From the call on the popup ignores further answers.
    virtual void Close();
    // Answered or closing: buttons still take their touches but act no more.
    bool IsClosing() const { return m_bClosing; }
    // Marks the popup as answered without closing it yet; the registry marks a popup it closes by kind, which goes
    // only at the end of the frame.
    void SetClosing() { m_bClosing = true; }

  protected:
    void OnDestroy() override;

  private:
    fen::Routine DeferredClose();
    bool m_bClosing = false;
};
