#pragma once
// A registry of parameterless per-frame callbacks keyed by their target and operation. Nothing in the game
// registers one or calls MainUpdate; it is here for owners that want it.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/Singleton.h"

// A callback bound to a target object (by its text form) and an operation name.
struct UpdateFunc {
    std::string target;     // the target's text form; empty for none
    std::string operation;  // the operation's name
    std::function<void()> call;
};

class UpdateProcessor : public Singleton<UpdateProcessor> {
    friend class Singleton<UpdateProcessor>;
    UpdateProcessor() = default;

  public:
    // Registers the callback unless its key is already present.
    void AddUpdate(UpdateFunc updateFunc);
    // Removes the registration with the callback's key, if any.
    void DellUpdate(const UpdateFunc& updateFunc);
    // Calls every callback registered when the pass began, in registration order. An error ends the pass.
    void MainUpdate();

    std::size_t Count() const { return m_hashWork.size(); }

  private:
    static std::string GetDelegateKey(const UpdateFunc& updateFunc);
    void Clone() { m_hashUpdate = m_hashWork; }

    std::vector<std::pair<std::string, UpdateFunc>> m_hashWork;
    std::vector<std::pair<std::string, UpdateFunc>> m_hashUpdate;
};
