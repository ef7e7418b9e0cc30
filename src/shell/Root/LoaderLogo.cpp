/*
 * Runs a coroutine that waits, then loads scene 1.
 */
#include "shell/Root/LoaderLogo.h"

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"

void LoaderLogo::ReadFields(const nlohmann::json& fields) {
    // A scene without this key keeps the current value, 1 second by default.
    LOGO_DIRECTION_WAIT_TIME = fields.value("LOGO_DIRECTION_WAIT_TIME", LOGO_DIRECTION_WAIT_TIME);
}

void LoaderLogo::Start() {
    StartCoroutine(LogoWait().Named("LogoWait"));
}

fen::Routine LoaderLogo::LogoWait() {
    co_yield fen::WaitForSeconds(LOGO_DIRECTION_WAIT_TIME);
    fen::SceneManager::Get().LoadScene(1);
}
