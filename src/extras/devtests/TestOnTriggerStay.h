#pragma once
// The developers' trigger test: a trigger listener that does nothing with what stays in it.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class TestOnTriggerStay : public fen::Component {
  public:
    fen::Ref<fen::GameObject> m_gRoot;

    std::string TypeName() const override { return "TestOnTriggerStay"; }

  protected:
    void OnTriggerStay(fen::Component& other) override;
};
