/*
 * Plays a list of named clips one after another on the object's ClipPlayer, each with an optional
 * effect copy. ReadFields fills the list and requests the handler objects; Start finds the player
 * and starts the coroutine that walks the list. The coroutines fetch the player again after each
 * wait, because it may be gone by then.
 */
#include "extras/effects/AnimationClipWra.h"

#include <nlohmann/json.hpp>

#include "platform/animation/ClipPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineRunner.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/runtime/Format.h"

void AnimationClipWra::ReadFields(const nlohmann::json& fields) {
    // Without an "AnimList" array the present entries stay; with one they are replaced as a whole.
    auto list = fields.find("AnimList");
    if (list == fields.end() || !list->is_array()) {
        return;
    }
    AnimList.clear();
    AnimList.resize(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& entry = (*list)[i];
        AnimList[i].Animator = entry.value("Animator", std::string());
        if (const std::string effect = entry.value("Effect", std::string()); !effect.empty()) {
            AnimList[i].Effect = fen::Resources::Load<fen::Template>(effect);
        }
        if (const std::string handler = entry.value("Handler", std::string()); !handler.empty()) {
            // The callback keeps an index, not a pointer to the entry, and checks it against the
            // list, which may have been refilled with fewer entries by the time the answer comes.
            fen::Ref<AnimationClipWra> self(this);
            fen::RequestObjectReference(handler, [self, i](fen::GameObject* found) {
                if (AnimationClipWra* owner = self.Get(); owner != nullptr && i < owner->AnimList.size()) {
                    owner->AnimList[i].Handler = fen::Ref<fen::GameObject>(found);
                }
            });
        }
    }
}

void AnimationClipWra::Start() {
    stateList.clear();
    anim = fen::Ref<fen::ClipPlayer>(GetComponent<fen::ClipPlayer>());
    if (!anim) {
        return;
    }
    StartCoroutine(playAnimationByName().Named("playAnimationByName"));
}

fen::Routine AnimationClipWra::playAnimationByName() {
    for (std::size_t i = 0; i < AnimList.size(); ++i) {
        fen::ClipPlayer* player = anim.Get();
        if (player == nullptr) {
            co_return;
        }
        // Taken as a copy, so this round does not depend on the list staying unchanged.
        const AnimationWra entry = AnimList[i];
        fen::ClipState* state = player->GetState(entry.Animator);
        // A name without a state is skipped, with no effect and no wait.
        if (state == nullptr) {
            continue;
        }
        player->Play(entry.Animator);
        fen::GameObject* copy = entry.Effect ? ShowEffect(entry.Effect) : nullptr;
        if (fen::GameObject* handler = entry.Handler.Get(); handler != nullptr && copy != nullptr) {
            // The parent is set before the position, so that zero means the handler's own origin.
            // Without a handler the copy stays where it was made.
            copy->GetTransform().SetParent(&handler->GetTransform());
            copy->GetTransform().SetLocalPosition(glm::vec3(0.0f));
        }
        // Clips of 1.5 and 2 seconds thus start at about 0 and 1.5, and the routine ends at about
        // 3.5.
        co_yield fen::WaitForSeconds(state->Length());
    }
}

fen::Routine AnimationClipWra::playAnimation(fen::ClipPlayer& player) {
    fen::Ref<fen::ClipPlayer> held(&player);
    // This list only fixes the number of rounds. The states are fetched anew in each round, so no
    // state pointer is used across a wait, and the routine ends early if the player then has too
    // few.
    const std::vector<fen::ClipState*> states = player.States();
    for (std::size_t i = 0; i < states.size(); ++i) {
        fen::ClipPlayer* current = held.Get();
        if (current == nullptr) {
            co_return;
        }
        const std::vector<fen::ClipState*> now = current->States();
        if (i >= now.size()) {
            co_return;
        }
        const float length = now[i]->Length();
        current->Play(now[i]->Name());
        fen::Log::Information(fen::FormatValue(length));
        co_yield fen::WaitForSeconds(length);
    }
}

fen::GameObject* AnimationClipWra::ShowEffect(const std::shared_ptr<const fen::Template>& m_effect) {
    return m_effect ? fen::Instantiate(m_effect) : nullptr;
}
