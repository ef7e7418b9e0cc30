#pragma once
// Typewriter: shows the label on its object character by character at a steady rate on the engine's ticks (tags are
// not typed; spaces are). It starts again whenever it is enabled.
// Template fields: "charsPerSecond" (above 0).

#include <cstdint>

#include "platform/core/Component.h"

namespace fen {

class Label;

class Typewriter : public Component {
  public:
    static constexpr int kDefaultCharsPerSecond = 20;

    int CharsPerSecond() const { return m_charsPerSecond; }
    // Values below 1 count as 1.
    void SetCharsPerSecond(int rate);
    // From the first character again.
    void Restart();
    // True until every character shows.
    bool IsTyping() const { return m_typing; }
    // Shows the whole text at once.
    void Finish();

    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void OnEnable() override { Restart(); }
    void Update() override;

  private:
    Label* TargetLabel() const;

    int m_charsPerSecond = kDefaultCharsPerSecond;
    std::int64_t m_ticks = 0;
    bool m_typing = false;
};

}  // namespace fen
