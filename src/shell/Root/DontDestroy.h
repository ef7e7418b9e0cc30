#pragma once
// Keeps its object alive across scene loads.

#include "platform/core/Component.h"

class DontDestroy : public fen::Component {
  public:
    std::string TypeName() const override { return "DontDestroy"; }

  protected:
    void Awake() override;
};
