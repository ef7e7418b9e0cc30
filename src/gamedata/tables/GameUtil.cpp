/*
 * Keeps one process-wide callback that supplies a string, and answers with a lasting empty string
 * while none is set.
 */
#include "gamedata/tables/GameUtil.h"

#include "platform/core/ProcessState.h"

namespace GameUtil {
namespace {

std::function<const std::string&()>& Source() {
    static auto* source = [] {
        // Never deleted, so the registered reset can clear the callback whenever it runs.
        auto* made = new std::function<const std::string&()>();
        fen::ProcessState::RegisterReset("GameUtil.LangTypeSource", [made] { *made = nullptr; });
        return made;
    }();
    return *source;
}

}  // namespace

const std::string& CurrentLangType() {
    static const std::string* const empty = new std::string();
    const auto& source = Source();
    return source ? source() : *empty;
}

void SetLangTypeSource(std::function<const std::string&()> source) {
    Source() = std::move(source);
}

}  // namespace GameUtil
