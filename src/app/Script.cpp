#include "app/Script.h"

#include <limits>
#include <sstream>

#include "platform/core/App.h"
#include "platform/core/Input.h"
#include "platform/resources/BoundedRead.h"
#include "platform/runtime/Parse.h"

namespace {

std::optional<fen::KeyCode> KeyByName(const std::string& name) {
    static const std::map<std::string, fen::KeyCode> keys = {
        {"Escape", fen::KeyCode::Escape}, {"Back", fen::KeyCode::Escape}, {"Return", fen::KeyCode::Return},
        {"Space", fen::KeyCode::Space},   {"Tab", fen::KeyCode::Tab},
    };
    auto found = keys.find(name);
    if (found != keys.end()) {
        return found->second;
    }
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        return static_cast<fen::KeyCode>(static_cast<int>(fen::KeyCode::A) + (name[0] - 'A'));
    }
    return std::nullopt;
}

}  // namespace

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file, std::string& error) {
    std::string reason;
    const std::optional<std::string> text = fen::ReadFileBounded(file, kMaxBytes, reason);
    if (!text) {
        error = file.string() + " " + reason;
        return std::nullopt;
    }
    std::optional<InputScript> script = Parse(*text, error);
    if (!script) {
        error = file.string() + ": " + error;
    }
    return script;
}

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string& error) {
    InputScript script;
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream words(line);
        std::string frameText;
        std::string kind;
        if (!(words >> frameText)) {
            continue;
        }
        const auto frame = fen::TryParseInt64(frameText);
        // A tap's release goes into the frame after, which must exist.
        if (!frame || *frame < 1 || *frame == std::numeric_limits<std::int64_t>::max() || !(words >> kind)) {
            error = "script line " + std::to_string(number) + ": expected \"<frame> <event>\"";
            return std::nullopt;
        }
        Event event{Event::Kind::Key, {}, 0.0f, 0.0f};
        if (kind == "back") {
            event.key = "Escape";
        } else if (kind == "key") {
            if (!(words >> event.key) || !KeyByName(event.key)) {
                error = "script line " + std::to_string(number) + ": unknown key";
                return std::nullopt;
            }
        } else if (kind == "tap") {
            std::string x;
            std::string y;
            words >> x >> y;
            const std::optional<float> px = fen::TryParseFloat(x);
            const std::optional<float> py = fen::TryParseFloat(y);
            if (!px.has_value() || !py.has_value()) {
                error = "script line " + std::to_string(number) + ": tap needs x and y";
                return std::nullopt;
            }
            event.kind = Event::Kind::Tap;
            event.x = *px;
            event.y = *py;
            // Releases go first in their frame, so a tap written on an earlier line for that frame still begins.
            auto& next = script.m_events[*frame + 1];
            next.insert(next.begin(), {Event::Kind::Release, {}, *px, *py});
        } else if (kind == "quit") {
            event.kind = Event::Kind::Quit;
        } else {
            error = "script line " + std::to_string(number) + ": unknown event \"" + kind + "\"";
            return std::nullopt;
        }
        script.m_events[*frame].push_back(event);
        ++script.m_count;
    }
    return script;
}

void InputScript::Feed(std::int64_t frame, fen::InputState& input, fen::App& app) const {
    auto found = m_events.find(frame);
    if (found == m_events.end()) {
        return;
    }
    for (const Event& event : found->second) {
        switch (event.kind) {
            case Event::Kind::Key:
                input.TapKey(*KeyByName(event.key));
                break;
            case Event::Kind::Tap:
                input.MoveMouse({event.x, event.y});
                input.PressMouseButton(0);
                input.BeginTouch(0, {event.x, event.y});
                break;
            case Event::Kind::Release:
                input.ReleaseMouseButton(0);
                input.EndTouch(0, {event.x, event.y});
                break;
            case Event::Kind::Quit:
                app.Quit();
                break;
        }
    }
}
