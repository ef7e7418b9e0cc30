/*
 * Drives the Animator on its own object from buttons and keys, and reports the current or next
 * state by name. The animator is looked up afresh at each use, so without one the calls do nothing
 * or return empty text.
 */
#include "extras/devtests/TestAni.h"

#include "platform/animation/Animator.h"
#include "platform/core/Input.h"

namespace {

// The three state names the animation test knows.
std::string KnownState(std::string_view name) {
    // A name outside these three, such as "Die", gives an empty string, which callers cannot tell
    // from a missing animator.
    for (const char* known : {"Idle", "Run", "Attack"}) {
        if (name == known) {
            return known;
        }
    }
    return {};
}

}  // namespace

void TestAni::Awake() {
    AddButton({0, 0, 100, 100}, "PlayAttack", [] {});
    AddButton({200, 0, 100, 100}, "Die", [this] {
        if (fen::Animator* animator = GetComponent<fen::Animator>()) {
            animator->Play("Die");
        }
    });
}

void TestAni::Update() {
    fen::Animator* animator = GetComponent<fen::Animator>();
    if (animator == nullptr) {
        return;
    }
    // S is checked after A, so with both down IsRun ends up false; with neither down it keeps its
    // last value.
    if (fen::Input::GetKey(fen::KeyCode::A)) {
        animator->SetBool("IsRun", true);
    }
    if (fen::Input::GetKey(fen::KeyCode::S)) {
        animator->SetBool("IsRun", false);
    }
}

std::string TestAni::GetCurrentState() const {
    const fen::Animator* animator = GetComponent<fen::Animator>();
    return animator != nullptr ? KnownState(animator->CurrentStateName()) : std::string();
}

std::string TestAni::GetNextState() const {
    const fen::Animator* animator = GetComponent<fen::Animator>();
    return animator != nullptr ? KnownState(animator->NextStateName()) : std::string();
}
