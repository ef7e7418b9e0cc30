/*
 * Turns a text script into touches, keys and other actions fed to the game frame by frame. Parse
 * reads the text into m_lines and refuses all of it at the first bad line. ScheduleFrom then gives
 * lines their real frames and files them in m_events or m_strokes, but stops at a wait, since what
 * follows depends on when that wait ends. Feed must be called in every frame with a rising number:
 * it first settles a wait, which may schedule more lines for that same frame, then plays what is
 * due. Events are found by their exact frame, so a skipped frame loses its events.
 */
#include "app/Script.h"

#include <algorithm>
#include <limits>
#include <span>
#include <sstream>
#include <utility>

#include "app/ScriptStage.h"
#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/resources/BoundedRead.h"
#include "platform/runtime/Parse.h"
#include "platform/widgets/BoxCollider2D.h"
#include "platform/widgets/DebugButtons.h"
#include "platform/widgets/UIDispatch.h"
#include "platform/widgets/WidgetFields.h"
#include "platform/widgets/WidgetSystem.h"

namespace {

// Both the Key verb and Feed look names up here, so a name accepted at load is one Feed can turn
// into a key.
std::optional<fen::KeyCode> KeyByName(const std::string& name) {
    static const std::map<std::string, fen::KeyCode> keys = {
        {"Escape", fen::KeyCode::Escape}, {"Back", fen::KeyCode::Escape}, {"Return", fen::KeyCode::Return},
        {"Space", fen::KeyCode::Space},   {"Tab", fen::KeyCode::Tab},
    };
    auto found = keys.find(name);
    if (found != keys.end()) {
        return found->second;
    }
    // Single capital letters are counted from A, so "C" gives A + 2; this relies on the key codes
    // for A to Z following one another. Small letters are refused.
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        return static_cast<fen::KeyCode>(static_cast<int>(fen::KeyCode::A) + (name[0] - 'A'));
    }
    return std::nullopt;
}

// Reads exactly the given number of finite numbers and nothing after them.
bool ReadNumbers(std::istringstream& words, std::span<float> out) {
    // Stops at the first word that is missing or no number, leaving the later values as they were.
    // After success the stream stands behind the last number, where ReadFrames or the wheel's step
    // count reads on.
    for (float& value : out) {
        std::string word;
        if (!(words >> word)) {
            return false;
        }
        const std::optional<float> number = fen::TryParseFloat(word);
        if (!number) {
            return false;
        }
        value = *number;
    }
    return true;
}

// Digits, with a minus sign or none: a number, perhaps too large for any frame.
bool IsWholeNumber(std::string_view text) {
    // Lets Frame tell a number out of range from a word that is no number, which get different
    // errors. A lone minus sign leaves nothing behind it and is refused.
    if (text.starts_with('-')) {
        text.remove_prefix(1);
    }
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Uses up a word when there is one, so it can only come last, after the verb has read all it
// needs.
bool AtEnd(std::istringstream& words) {
    std::string rest;
    return !(words >> rest);
}

// A frame count of a gesture that begins in frame start and needs extra frames after its last: whole, 1 or more,
// at most the script's limit, and ending in a frame that exists.
std::optional<std::int64_t> ReadFrames(std::istringstream& words, std::int64_t start, std::int64_t extra) {
    std::string word;
    if (!(words >> word)) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> frames = fen::TryParseInt64(word);
    // The count is bounded before it is subtracted from the largest frame, so the end check cannot
    // itself overflow. With start 10, count 5 and extra 1, the last frame needed is 16.
    if (!frames || *frames < 1 || *frames > InputScript::kMaxStrokeFrames ||
        start > std::numeric_limits<std::int64_t>::max() - *frames - extra) {
        return std::nullopt;
    }
    return frames;
}

// The frame is written once drawn; a headless render side refuses with its own warning.
void RequestScreenshot(const std::string& file) {
    fen::Engine* engine = fen::Engine::Current();
    fen::RenderSystem* render = engine != nullptr ? fen::RenderSystem::Find(*engine) : nullptr;
    if (render == nullptr) {
        fen::Log::Platform(fen::LogLevel::Warning, "Screenshot not taken, no frame to read back: " + file);
        return;
    }
    render->RequestScreenshot(file);
}

void PressDebugButton(const std::string& label) {
    fen::Engine* engine = fen::Engine::Current();
    fen::DebugButtons* buttons = engine != nullptr ? fen::DebugButtons::Find(*engine) : nullptr;
    // A label that matches no button is only a warning: the script goes on and does not count as
    // failed.
    if (buttons == nullptr || buttons->Press(label) == 0) {
        fen::Log::Platform(fen::LogLevel::Warning, "script: press-debug " + label + ": no such button shows");
    }
}

// steps must be 1 or more, which ReadFrames ensures for a stroke. Step 0 gives a and step equal to
// steps gives b.
glm::vec2 Lerp(glm::vec2 a, glm::vec2 b, std::int64_t step, std::int64_t steps) {
    return a + (b - a) * (static_cast<float>(step) / static_cast<float>(steps));
}

// The two touches of a pinch about its centre, the given distance apart, side by side.
std::pair<glm::vec2, glm::vec2> PinchPoints(glm::vec2 centre, float distance) {
    // A distance of 200 about x = 640 puts the touches at 540 and 740, on the same height.
    const glm::vec2 half(distance * 0.5f, 0.0f);
    return {centre - half, centre + half};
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
        // Parse knows only line numbers, so the file's name is put in front: the message reads as
        // file, script line, reason.
        error = file.string() + ": " + error;
    }
    return script;
}

// Reads one line's frame and its verb's words into the line; a friend of the script, whose lines it fills.
struct ScriptLineReader {
    using Line = InputScript::Line;
    using Event = InputScript::Event;
    using Stroke = InputScript::Stroke;
    // Reads the words after the verb into the line, which happens in frame; the error says what the verb needs.
    using Verb = const char* (*)(std::istringstream& words, std::int64_t frame, Line& line);

    // The frame the line names: absolute, or "+N" after the earliest frame the previous line can happen in. An error
    // text for a number outside what the line accepts; nothing and no error for words that are no frame.
    static std::optional<std::int64_t> Frame(const std::string& text, std::int64_t previous, Line& line,
                                             std::string& error) {
        // The last frame a line may name: a tap's release goes into the frame after, which must exist.
        constexpr std::int64_t kLastUsable = std::numeric_limits<std::int64_t>::max() - 1;
        if (text.starts_with('+')) {
            const std::string_view count = std::string_view(text).substr(1);
            const auto after = fen::TryParseInt64(count);
            // Before the first line previous is 0, so least is 1 and "+0" is refused, as frame 0
            // is not allowed. After any line previous is at least 1, so "+0" is accepted and means
            // the same frame.
            const std::int64_t least = previous < 1 ? 1 - previous : 0;
            // The upper limit is tested by subtraction, so previous + after cannot overflow. The
            // second plus sign is tested for so that "++5" is refused even if the number parser
            // takes a sign.
            if (after && *after >= least && *after <= kLastUsable - previous && !count.starts_with('+')) {
                // The distance is kept as well as the frame returned: a wait may end late, and
                // ScheduleFrom then counts the distance from the real frame. After a line at 10,
                // "+5" returns 15 here but can happen later.
                line.after = *after;
                return previous + *after;
            }
            // Only a true number gets the range message; for "+x" the error stays empty and Parse
            // reports the expected form instead.
            if (IsWholeNumber(count)) {
                error = "\"" + text + "\" is outside +" + std::to_string(least) + " to +" +
                        std::to_string(kLastUsable - previous);
            }
            return std::nullopt;
        }
        // "-5" passes this test, so it is reported as out of range below and not as a malformed
        // line.
        if (!IsWholeNumber(text)) {
            return std::nullopt;
        }
        const std::optional<std::int64_t> frame = fen::TryParseInt64(text);
        if (!frame || *frame < 1 || *frame > kLastUsable) {
            error = "frame " + text + " is outside 1 to " + std::to_string(kLastUsable);
            return std::nullopt;
        }
        // A set value marks the line as absolute; ScheduleFrom uses after only when this is empty.
        line.at = frame;
        return frame;
    }

    // The verb's words read into the line; an error text for a verb that is none or words it does not take.
    static std::optional<std::string> ReadVerb(const std::string& verb, std::istringstream& words, std::int64_t frame,
                                               Line& line) {
        static const std::map<std::string_view, Verb> verbs = {
            {"back", Back},   {"key", Key},           {"tap", Tap},        {"drag", Drag},
            {"hold", Hold},   {"pinch", Pinch},       {"wheel", Wheel},    {"screenshot", Screenshot},
            {"press", Press}, {"press-debug", Debug}, {"wait", WaitUntil}, {"stage", Stage},
            {"ui", Ui},       {"quit", Quit},
        };
        const auto found = verbs.find(verb);
        if (found == verbs.end()) {
            return "unknown event \"" + verb + "\"";
        }
        // The readers share one convention: null means the words were taken, and text says what
        // the verb needs. Parse adds the line number.
        if (const char* error = found->second(words, frame, line)) {
            return error;
        }
        return std::nullopt;
    }

    static const char* Back(std::istringstream&, std::int64_t, Line& line) {
        // The event's kind stays as the new Line has it, as in Key; only the key name is filled
        // in.
        line.event.key = "Escape";
        return nullptr;
    }

    static const char* Key(std::istringstream& words, std::int64_t, Line& line) {
        // Checking the name now makes a misspelt key stop the load and not the middle of a run.
        if (!(words >> line.event.key) || !KeyByName(line.event.key)) {
            return "unknown key";
        }
        return nullptr;
    }

    static const char* Tap(std::istringstream& words, std::int64_t, Line& line) {
        std::string x;
        std::string y;
        words >> x >> y;
        const std::optional<float> px = fen::TryParseFloat(x);
        const std::optional<float> py = fen::TryParseFloat(y);
        if (!px.has_value() || !py.has_value()) {
            return "tap needs x and y";
        }
        // Only the touch down is recorded. Place adds the release for the next frame, which is why
        // Frame keeps one frame free at the end.
        line.event.kind = Event::Kind::Tap;
        line.event.x = *px;
        line.event.y = *py;
        return nullptr;
    }

    // A gesture's frame count ends its words; the stroke starts when the line is placed.
    static const char* EndStroke(std::istringstream& words, std::optional<std::int64_t> frames, Line& line,
                                 const char* usage) {
        // Empty frames also stands for numbers that could not be read before them, so the gesture
        // readers need no check of their own. They may fill the stroke first, because a refusal
        // drops the whole line.
        if (!frames || !AtEnd(words)) {
            return usage;
        }
        line.stroke.frames = *frames;
        line.what = Line::What::Stroke;
        return nullptr;
    }

    static const char* Drag(std::istringstream& words, std::int64_t frame, Line& line) {
        float p[4] = {};
        const bool read = ReadNumbers(words, p);
        // The extra frame is for the lift. "10 drag 100 200 300 200 5" begins in frame 10, passes
        // x = 180 in frame 12, reaches 300 in frame 15 and lifts there in frame 16.
        const std::optional<std::int64_t> frames = read ? ReadFrames(words, frame, 1) : std::nullopt;
        line.stroke.from = {p[0], p[1]};
        line.stroke.to = {p[2], p[3]};
        return EndStroke(words, frames, line, "drag needs x0 y0 x1 y1 and a frame count from 1 to 108000");
    }

    static const char* Hold(std::istringstream& words, std::int64_t frame, Line& line) {
        float p[2] = {};
        const bool read = ReadNumbers(words, p);
        // A hold has nowhere to travel, so it lifts in its last frame and needs none after it: a
        // start of 10 with 5 frames lifts in frame 15.
        const std::optional<std::int64_t> frames = read ? ReadFrames(words, frame, 0) : std::nullopt;
        line.stroke.kind = Stroke::Kind::Hold;
        line.stroke.from = {p[0], p[1]};
        return EndStroke(words, frames, line, "hold needs x y and a frame count from 1 to 108000");
    }

    static const char* Pinch(std::istringstream& words, std::int64_t frame, Line& line) {
        float p[4] = {};
        const bool read = ReadNumbers(words, p) && p[2] >= 0.0f && p[3] >= 0.0f;
        const std::optional<std::int64_t> frames = read ? ReadFrames(words, frame, 1) : std::nullopt;
        line.stroke.kind = Stroke::Kind::Pinch;
        line.stroke.from = {p[0], p[1]};
        // For a pinch, to is no point: x holds the first distance between the touches and y the
        // last. Feed reads them that way, with from as the fixed centre.
        line.stroke.to = {p[2], p[3]};
        return EndStroke(words, frames, line,
                         "pinch needs x y, two distances of 0 or more and a frame count from 1 to 108000");
    }

    static const char* Wheel(std::istringstream& words, std::int64_t, Line& line) {
        float p[2] = {};
        std::string stepsText;
        const bool read = ReadNumbers(words, p) && static_cast<bool>(words >> stepsText);
        const std::optional<std::int32_t> steps = read ? fen::TryParseInt32(stepsText) : std::nullopt;
        // The limits apply to both directions, as the sign gives the way to scroll. Zero is
        // refused because it would scroll nothing.
        if (!steps || *steps == 0 || *steps < -InputScript::kMaxWheelSteps || *steps > InputScript::kMaxWheelSteps ||
            !AtEnd(words)) {
            return "wheel needs x y and a step count from -1000 to 1000, not 0";
        }
        line.event.kind = Event::Kind::Wheel;
        line.event.x = p[0];
        line.event.y = p[1];
        line.event.steps = *steps;
        return nullptr;
    }

    static const char* Screenshot(std::istringstream& words, std::int64_t, Line& line) {
        // The name is one word, so a file name with spaces is refused as surplus words.
        if (!(words >> line.event.key) || !AtEnd(words)) {
            return "screenshot needs one file name";
        }
        line.event.kind = Event::Kind::Screenshot;
        return nullptr;
    }

    static const char* Press(std::istringstream& words, std::int64_t, Line& line) {
        // Only the form is checked here. The object is looked up when the press is played, since
        // it need not exist while the script loads.
        if (!(words >> line.event.key) || !AtEnd(words)) {
            return "press needs one object path";
        }
        line.event.kind = Event::Kind::Press;
        return nullptr;
    }

    // The label is the rest of the line: labels have spaces.
    static const char* Debug(std::istringstream& words, std::int64_t, Line& line) {
        std::string label;
        std::getline(words, label);
        // The blank after the verb is still in the label, and a file with Windows line ends leaves
        // a carriage return at the end. " Win now\r" has first 1 and last 7, which gives the 7
        // characters "Win now".
        const auto first = label.find_first_not_of(" \t\r");
        const auto last = label.find_last_not_of(" \t\r");
        if (first == std::string::npos) {
            return "press-debug needs a button label";
        }
        line.event.key = label.substr(first, last - first + 1);
        line.event.kind = Event::Kind::PressDebug;
        return nullptr;
    }

    static const char* WaitUntil(std::istringstream& words, std::int64_t frame, Line& line) {
        const char* usage = "wait needs one object path and a frame count from 1 to 108000";
        if (!(words >> line.wait.path)) {
            return usage;
        }
        // The count is how long the wait may last beyond its first frame. A wait from frame 10
        // with 30 frames is tried in frames 10 to 40, and fails in 40 if that try fails too.
        const std::optional<std::int64_t> frames = ReadFrames(words, frame, 1);
        if (!frames || !AtEnd(words)) {
            return usage;
        }
        line.wait.frames = *frames;
        line.what = Line::What::Wait;
        return nullptr;
    }

    static const char* Stage(std::istringstream& words, std::int64_t, Line& line) {
        std::string stageText;
        words >> stageText;
        const std::optional<std::int32_t> stage = fen::TryParseInt32(stageText);
        if (!stage || *stage < 1 || !AtEnd(words)) {
            return "stage needs one stage number from 1";
        }
        line.event.kind = Event::Kind::Stage;
        // The stage number travels in steps, the field the wheel uses for its step count; Feed
        // tells them apart by kind.
        line.event.steps = *stage;
        return nullptr;
    }

    static const char* Ui(std::istringstream& words, std::int64_t, Line& line) {
        if (!AtEnd(words)) {
            return "ui takes no arguments";
        }
        line.event.kind = Event::Kind::Ui;
        return nullptr;
    }

    static const char* Quit(std::istringstream&, std::int64_t, Line& line) {
        line.event.kind = Event::Kind::Quit;
        return nullptr;
    }
};

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string& error) {
    InputScript script;
    // A byte order mark would stick to the first word and keep it from being read as a frame.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    // The earliest frame the previous line can happen in (waits that end at once), to refuse frames past the end.
    std::int64_t previous = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines count too, so the number in an error is the one an editor shows.
        ++number;
        // A hash ends the line wherever it stands, so labels, paths and file names cannot contain
        // one.
        if (auto hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream words(line);
        std::string frameText;
        if (!(words >> frameText)) {
            continue;
        }
        const std::string where = "script line " + std::to_string(number) + ": ";
        Line entry;
        std::string outside;
        const std::optional<std::int64_t> frame = ScriptLineReader::Frame(frameText, previous, entry, outside);
        std::string verb;
        // Frame returns nothing for both kinds of failure, so the more exact range error has to be
        // tested before the general one.
        if (!outside.empty()) {
            error = where + outside;
            return std::nullopt;
        }
        if (!frame || !(words >> verb)) {
            error = where + "expected \"<frame> <event>\"";
            return std::nullopt;
        }
        // Lines need not be in frame order, and this follows the line just read, not the latest
        // frame: after 20 and then 10, "+5" means 15.
        previous = *frame;
        if (const std::optional<std::string> refused = ScriptLineReader::ReadVerb(verb, words, *frame, entry)) {
            error = where + *refused;
            return std::nullopt;
        }
        script.m_lines.push_back(std::move(entry));
    }
    // A hold end of 0 moves no line, so everything before the first wait gets the frame it was
    // written with.
    script.ScheduleFrom(0);
    return script;
}

namespace {

// a + b for frames, held below the last frame so the frame after still exists; such a frame never comes.
std::int64_t AddFrames(std::int64_t a, std::int64_t b) {
    constexpr std::int64_t kEnd = std::numeric_limits<std::int64_t>::max() - 1;
    // Parse checked the sums as if waits ended at once; a wait that ends late can push them
    // further, so the limit is needed again here. Comparing before adding avoids overflow.
    return a > kEnd - b ? kEnd : a + b;
}

}  // namespace

void InputScript::ScheduleFrom(std::int64_t holdEnd) const {
    while (m_nextLine < m_lines.size()) {
        // The index moves on before the line is handled, so after a wait the next call resumes
        // with the line behind it.
        const std::size_t index = m_nextLine++;
        const Line& line = m_lines[index];
        const std::int64_t due = line.at ? *line.at : AddFrames(m_lastHappened, line.after);
        // Nothing behind a wait may happen before it ended. If it ended in frame 42, an absolute
        // frame 20 becomes 42, while "+5" gives 47.
        const std::int64_t when = std::max(due, holdEnd);
        if (line.what == Line::What::Wait) {
            // It happens when it ends; everything behind it waits for that.
            m_waitLine = index;
            m_waitStart = when;
            return;
        }
        // A stroke counts from its start, not its end, so "+1" after a long drag falls while the
        // finger is still down.
        m_lastHappened = when;
        Place(line, when);
    }
}

void InputScript::Place(const Line& line, std::int64_t when) const {
    if (line.what == Line::What::Stroke) {
        // The frame is set on a copy and the parsed line stays as it was. Finished strokes stay in
        // the list, and Feed passes over them.
        Stroke stroke = line.stroke;
        stroke.start = when;
        m_strokes.push_back(stroke);
        return;
    }
    const Event& event = line.event;
    m_events[when].push_back(event);
    // Releases go first in their frame, so a tap written on an earlier line for that frame still begins.
    if (event.kind == Event::Kind::Tap || event.kind == Event::Kind::Press) {
        // A tap in frame 10 puts its lift at the head of frame 11, ahead of a second tap already
        // filed there. A press's lift carries no useful point, because Feed remembers where the
        // press landed.
        auto& next = m_events[when + 1];
        const Event::Kind lift = event.kind == Event::Kind::Tap ? Event::Kind::Release : Event::Kind::PressRelease;
        next.insert(next.begin(), {lift, {}, event.x, event.y, 0});
    }
}

namespace {

// The screen point of the centre of the UI collider at path, checked against the hit test; empty (and logged) when
// there is nothing to press.
std::optional<glm::vec2> PressPoint(const std::string& path) {
    fen::Engine* engine = fen::Engine::Current();
    fen::WidgetSystem* widgets = engine != nullptr ? fen::WidgetSystem::Find(*engine) : nullptr;
    fen::GameObject* object = widgets != nullptr ? fen::GameObject::Find(path) : nullptr;
    const fen::BoxCollider2D* collider = object != nullptr ? object->GetComponent<fen::BoxCollider2D>() : nullptr;
    // The lookups above hand null on from one to the next, so a point here also means widgets is
    // set, which the hit test below depends on.
    const std::optional<glm::vec2> at =
        collider != nullptr ? widgets->Dispatch().ScreenCenter(*collider) : std::nullopt;
    if (!at) {
        fen::Log::Platform(fen::LogLevel::Error,
                           "script: press " + path + ": no active object with a UI collider under a UI camera there");
        return std::nullopt;
    }
    const std::optional<fen::UIDispatch::Hit> hit = widgets->Dispatch().HitTest(*at);
    // Something covering the collider is logged but does not cancel the press: the point is still
    // returned, and the touch goes to whatever is on top, as a player's would.
    if (!hit || hit->collider != collider) {
        fen::Log::Platform(fen::LogLevel::Error, "script: press " + path + ": the touch went to " +
                                                     (hit ? fen::ObjectPath(*hit->collider) : std::string("nothing")));
    }
    return at;
}

// Whether a tap at the centre of the UI collider at path would reach it now; otherwise what stops it.
bool Reachable(const std::string& path, std::string& blocker) {
    fen::Engine* engine = fen::Engine::Current();
    fen::WidgetSystem* widgets = engine != nullptr ? fen::WidgetSystem::Find(*engine) : nullptr;
    fen::GameObject* object = widgets != nullptr ? fen::GameObject::Find(path) : nullptr;
    const fen::BoxCollider2D* collider = object != nullptr ? object->GetComponent<fen::BoxCollider2D>() : nullptr;
    // Stricter than PressPoint: the collider must also be enabled, and a hit on anything else
    // counts as a refusal. The blocker is written only when the answer is false.
    const std::optional<glm::vec2> at = collider != nullptr && collider->IsActiveAndEnabled()
                                            ? widgets->Dispatch().ScreenCenter(*collider)
                                            : std::nullopt;
    if (!at) {
        blocker = "no active object with an enabled UI collider under a UI camera there";
        return false;
    }
    // The hit test sees the fog, blockers and popups as colliders above the widget.
    const std::optional<fen::UIDispatch::Hit> hit = widgets->Dispatch().HitTest(*at);
    if (hit && hit->collider == collider) {
        return true;
    }
    blocker = "the point went to " + (hit ? fen::ObjectPath(*hit->collider) : std::string("nothing"));
    return false;
}

}  // namespace

void InputScript::ResolveWaits(std::int64_t frame, fen::App& app) const {
    // Loops because ending one wait can start another in the same frame: two waits in a row with
    // "+0" between them both end at once if both targets can be reached.
    while (m_waitLine && frame >= m_waitStart) {
        const Wait& wait = m_lines[*m_waitLine].wait;
        std::string blocker;
        if (Reachable(wait.path, blocker)) {
            // The wait is cleared before scheduling, as ScheduleFrom may set the next one. The end
            // frame is stored first too, since "+N" on the following line counts from it.
            m_waitLine.reset();
            m_lastHappened = frame;
            ScheduleFrom(frame);
            continue;
        }
        // Tested after Reachable, so a target that appears in the very last frame still counts.
        if (frame - m_waitStart >= wait.frames) {
            fen::Log::Platform(fen::LogLevel::Error, "script: wait " + wait.path + ": not reachable after " +
                                                         std::to_string(wait.frames) + " frames, " + blocker);
            // Nothing behind a failed wait happens; the run ends with the failure.
            m_waitLine.reset();
            m_nextLine = m_lines.size();
            m_failed = true;
            app.Quit();
        }
        return;
    }
}

void InputScript::Feed(std::int64_t frame, fen::InputState& input, fen::App& app) const {
    // Comes first so that lines freed by a wait ending now can still play in this frame.
    ResolveWaits(frame, app);
    auto touch0 = [&input](glm::vec2 at, int phase) {
        // The mouse and touch 0 act together, so code that reads either sees the same finger. The
        // mouse is moved before its button changes, so the click falls on the right point.
        input.MoveMouse(at);
        if (phase < 0) {
            input.PressMouseButton(0);
            input.BeginTouch(0, at);
        } else if (phase == 0) {
            input.MoveTouch(0, at);
        } else {
            input.ReleaseMouseButton(0);
            input.EndTouch(0, at);
        }
    };
    auto pinch = [&input](const Stroke& s, float distance, int phase) {
        const auto [a, b] = PinchPoints(s.from, distance);
        if (phase < 0) {
            // Pinches use touches 1 and 2 and leave the mouse and touch 0 alone, so one can run
            // beside a drag or tap.
            input.BeginTouch(1, a);
            input.BeginTouch(2, b);
        } else if (phase == 0) {
            input.MoveTouch(1, a);
            input.MoveTouch(2, b);
        } else {
            input.EndTouch(1, a);
            input.EndTouch(2, b);
        }
    };
    // 1: lifts, 0: moves, -1: begins, each over every stroke in that frame.
    auto strokes = [&](int phase) {
        for (const Stroke& s : m_strokes) {
            if (frame < s.start) {
                continue;
            }
            const std::int64_t k = frame - s.start;
            const std::int64_t lift = s.kind == Stroke::Kind::Hold ? s.frames : s.frames + 1;
            // For a drag of 5 frames k = 0 begins, 1 to 5 move and 6 lifts; for a hold of 5 the
            // lift is k = 5. The value 2 means over and matches no phase.
            const int now = k == 0 ? -1 : (k == lift ? 1 : (k < lift ? 0 : 2));
            if (now != phase) {
                continue;
            }
            // In the lift frame of a drag or pinch k is one past the count; the limit keeps the
            // lift at the end point instead of beyond it.
            const std::int64_t step = std::min(k, s.frames);
            switch (s.kind) {
                case Stroke::Kind::Drag:
                    touch0(Lerp(s.from, s.to, step, s.frames), phase);
                    break;
                case Stroke::Kind::Hold:
                    if (phase != 0) {
                        touch0(s.from, phase);
                    }
                    break;
                case Stroke::Kind::Pinch:
                    // From distance 100 to 300 in 4 frames, step 1 gives 150 and step 4 gives 300.
                    pinch(s, s.to.x + (s.to.y - s.to.x) * (static_cast<float>(step) / static_cast<float>(s.frames)),
                          phase);
                    break;
            }
        }
    };

    // Strokes share touch numbers, so those that end now lift before anything else can begin with
    // the same touch.
    strokes(1);
    if (auto found = m_events.find(frame); found != m_events.end()) {
        for (const Event& event : found->second) {
            switch (event.kind) {
                case Event::Kind::Key:
                    input.TapKey(*KeyByName(event.key));
                    break;
                case Event::Kind::Tap:
                    touch0({event.x, event.y}, -1);
                    break;
                case Event::Kind::Release:
                    touch0({event.x, event.y}, 1);
                    break;
                case Event::Kind::Wheel:
                    input.ScrollWheel({event.x, event.y}, event.steps);
                    break;
                case Event::Kind::Screenshot:
                    RequestScreenshot(event.key);
                    break;
                case Event::Kind::Press:
                    if (const std::optional<glm::vec2> at = PressPoint(event.key)) {
                        // One stored point is enough, because a press's release is played before
                        // any new press in its frame. If no point was found nothing is stored, and
                        // the release then does nothing.
                        m_pressedAt = at;
                        touch0(*at, -1);
                    }
                    break;
                case Event::Kind::PressRelease:
                    if (m_pressedAt) {
                        touch0(*m_pressedAt, 1);
                        m_pressedAt.reset();
                    }
                    break;
                case Event::Kind::Ui:
                    ReportScriptScreens();
                    break;
                case Event::Kind::PressDebug:
                    PressDebugButton(event.key);
                    break;
                case Event::Kind::Stage:
                    // Only queued here, since the stage may not be able to start yet; the end of
                    // Feed tries it.
                    m_pendingStages.push_back(event.steps);
                    break;
                case Event::Kind::Quit:
                    app.Quit();
                    break;
            }
        }
    }
    strokes(0);
    // Begins come after the events because these may release touch 0. With a tap in frame 10 and a
    // drag from 11, the tap's lift would otherwise end the drag as it starts.
    strokes(-1);
    if (!m_pendingStages.empty()) {
        const int stage = m_pendingStages.front();
        // At most one stage starts in a frame, in script order. One that cannot start stays at the
        // front, is tried again in the next frame and holds back those behind it.
        if (StartScriptStage(stage)) {
            m_pendingStages.pop_front();
        }
    }
}
