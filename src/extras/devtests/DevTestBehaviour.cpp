/*
 * Hands a button to the engine's DebugButtons with this behaviour as its owner, moving the label
 * and action along.
 */
#include "extras/devtests/DevTestBehaviour.h"

#include <utility>

#include "platform/widgets/DebugButtons.h"

void DevTestBehaviour::AddButton(glm::vec4 rect, std::string label, std::function<void()> action) {
    fen::DebugButtons::Install(GetEngine()).Add(*this, std::move(label), rect, std::move(action));
}
