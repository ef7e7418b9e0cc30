#pragma once
// The honor-acquired popup (UI_ACQUIRE_HONOR), as the shell sees it. Shell code calls it UIAcquireHonor; the user
// interface's popup of that kind implements it and registers it for its layout, and shell code casts what
// UIManager::Open gives to it.

#include <cstdint>

#include "shell/Services/UIBase.h"

class HonorAcquiredScreen : public UIBase {
  public:
    virtual bool IS_DIR_END() const = 0;
    // Shows the amount as a plain number for 10 s of fixed steps, then closes.
    virtual void Init(std::int64_t i64Acquire) = 0;
};

using UIAcquireHonor = HonorAcquiredScreen;
