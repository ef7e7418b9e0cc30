/*
 * Marks its object as persistent when it wakes.
 */
#include "shell/Root/DontDestroy.h"

#include "platform/core/Engine.h"

void DontDestroy::Awake() {
    fen::DontDestroyOnLoad(&GetGameObject());
}
