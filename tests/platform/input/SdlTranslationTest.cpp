// SDL events become the frame's input: each row feeds frames of events and reads the state they leave.

#include <SDL2/SDL.h>

#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/SdlInput.h"

namespace fen {
namespace {

// The default source of the mouse helpers. It must differ from SDL_TOUCH_MOUSEID, the id SDL gives
// to mouse events it makes out of touches, because a row expects those to leave no trace.
constexpr Uint32 kMouse = 0;
// The default touch device. It must differ from SDL_MOUSE_TOUCHID, whose finger events are
// expected to be ignored, and from device 8, which one row uses to send the same finger id from a
// second screen.
constexpr SDL_TouchID kScreen = 7;

// x and y are window pixels counted down from the top, as SDL sends them, while the expected
// summaries count y up from the bottom.
SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = kMouse) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event Motion(int x, int y, Uint32 which = kMouse) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
SDL_Event Wheel(int y, int mouseX, int mouseY, bool flipped = false, Uint32 which = kMouse) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.which = which;
    e.wheel.y = y;
    // With the flipped direction SDL reports y with its sign reversed, so the row that sends 3
    // flipped expects -3 wheel steps.
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = mouseX;
    e.wheel.mouseY = mouseY;
    return e;
}
// x and y are fractions of the window from its top left corner, not pixels. A finger is told apart
// by device and finger id together, so both are parameters.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = kScreen) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// A repeat other than 0 marks a key down that the system sends while the key is held. Such an
// event must not count as a new press.
SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}
SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}
SDL_Event Quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

// The switch has no default, so a compiler can warn when a phase is added without a name here. The
// final return only serves a value outside the enum.
const char* PhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    return "?";
}

// The frame's input in one line: pointer, touches, buttons, keys, wheel, window state.
std::string Summary(Engine& engine) {
    const InputState& in = engine.GetInput();
    std::ostringstream out;
    out << "pointer " << in.MousePosition().x << "," << in.MousePosition().y;
    // Touches are printed in the order the input state lists them, which is the order they began
    // and not that of their ids: a finger that reuses id 1 comes after t2, which is still down.
    for (const Touch& t : in.Touches()) {
        out << " | t" << t.fingerId << " " << PhaseName(t.phase) << " " << t.position.x << "," << t.position.y;
    }
    // Buttons are numbered left 0, right 1, middle 2, unlike SDL's own order. Down is tested
    // before up and up before held, so each button adds at most one word to a frame's summary.
    for (int b = 0; b < 3; ++b) {
        if (in.GetMouseButtonDown(b)) {
            out << " | b" << b << " down";
        } else if (in.GetMouseButtonUp(b)) {
            out << " | b" << b << " up";
        } else if (in.GetMouseButton(b)) {
            out << " | b" << b << " held";
        }
    }
    // Just these four keys are printed. A row about another key has to add it here, or its press
    // would not show in the summary.
    const std::pair<KeyCode, const char*> keys[] = {
        {KeyCode::Escape, "Escape"}, {KeyCode::A, "A"}, {KeyCode::Alpha1, "1"}, {KeyCode::F12, "F12"}};
    for (const auto& [key, name] : keys) {
        if (in.GetKeyDown(key)) {
            out << " | " << name << " down";
        } else if (in.GetKeyUp(key)) {
            out << " | " << name << " up";
        } else if (in.GetKey(key)) {
            out << " | " << name << " held";
        }
    }
    // Steps that sum to zero are left out, which is why a wheel event of 0 leaves the pointer
    // alone in the line.
    if (in.WheelSteps() != 0) {
        out << " | wheel " << in.WheelSteps();
    }
    if (engine.GetApp().QuitRequested()) {
        out << " | quit";
    }
    if (!engine.GetApp().IsFocused()) {
        out << " | unfocused";
    }
    if (engine.GetApp().IsPaused()) {
        out << " | paused";
    }
    return out.str();
}

// Each inner vector holds the events of one frame. An empty one is still a frame that runs, which
// shows what carries over without input, such as a Stationary touch.
struct TranslationCase {
    const char* what;
    std::vector<std::vector<SDL_Event>> frames;
    std::vector<std::string> expected;  // one summary per frame
};

TEST(SdlTranslationTest, EventsBecomeTheFramesInput) {
    // Positions follow from the 1280 by 720 window. A mouse y becomes 719 - y, so 20 gives 699. A
    // finger's x is scaled by 1279 and its y by 719 after the flip, so (0.25, 0) gives 319.75,719.
    // A press and release sent in one frame are spread over two, so the second, empty frame
    // reports the end.
    const std::vector<TranslationCase> cases = {
        {"left button is touch 0, flipped to a bottom-left origin",
         {{Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 0)},
          {Motion(30, 20)},
          {},
          {Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 40, 20)},
          {}},
         {"pointer 10,719 | t0 Began 10,719 | b0 down", "pointer 30,699 | t0 Moved 30,699 | b0 held",
          "pointer 30,699 | t0 Stationary 30,699 | b0 held", "pointer 40,699 | t0 Ended 40,699 | b0 up",
          "pointer 40,699"}},
        {"a click within one frame still begins first",
         {{Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 719), Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 0, 719)},
          {}},
         {"pointer 0,0 | t0 Began 0,0 | b0 down", "pointer 0,0 | t0 Ended 0,0 | b0 up"}},
        {"other buttons are buttons, not touches",
         {{Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 5)},
          {Motion(6, 5)}},
         {"pointer 5,714 | b1 down | b2 down", "pointer 6,714 | b1 held | b2 held"}},
        {"a release without its press ends no touch",
         {{Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 5)}},
         {"pointer 5,714"}},
        {"mouse events made from fingers are ignored",
         {{Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID), Motion(9, 9, SDL_TOUCH_MOUSEID),
           Wheel(1, 9, 9, false, SDL_TOUCH_MOUSEID)}},
         {"pointer 0,0"}},
        {"fingers are touches 1 and up, scaled across the window",
         {{Finger(SDL_FINGERDOWN, 100, 0.0f, 0.0f), Finger(SDL_FINGERDOWN, 200, 1.0f, 1.0f)},
          {Finger(SDL_FINGERMOTION, 100, 0.5f, 0.5f)},
          {Finger(SDL_FINGERUP, 100, 0.5f, 0.5f)},
          {},
          {Finger(SDL_FINGERDOWN, 300, 0.25f, 0.0f)}},
         {"pointer 0,0 | t1 Began 0,719 | t2 Began 1279,0", "pointer 0,0 | t1 Moved 639.5,359.5 | t2 Stationary 1279,0",
          "pointer 0,0 | t1 Ended 639.5,359.5 | t2 Stationary 1279,0", "pointer 0,0 | t2 Stationary 1279,0",
          "pointer 0,0 | t2 Stationary 1279,0 | t1 Began 319.75,719"}},
        {"the mouse and a finger together are touches 0 and 1",
         {{Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 0), Finger(SDL_FINGERDOWN, 5, 0.0f, 1.0f)}},
         {"pointer 0,719 | t0 Began 0,719 | t1 Began 0,0 | b0 down"}},
        {"the same finger id on two devices is two touches",
         {{Finger(SDL_FINGERDOWN, 1, 0.0f, 0.0f), Finger(SDL_FINGERDOWN, 1, 0.0f, 0.0f, 8)}},
         {"pointer 0,0 | t1 Began 0,719 | t2 Began 0,719"}},
        {"finger events made from the mouse, unknown fingers and repeated downs are ignored",
         {{Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID), Finger(SDL_FINGERMOTION, 9, 0.5f, 0.5f),
           Finger(SDL_FINGERUP, 9, 0.5f, 0.5f), Finger(SDL_FINGERDOWN, 2, 0.0f, 0.0f),
           Finger(SDL_FINGERDOWN, 2, 1.0f, 1.0f)}},
         {"pointer 0,0 | t1 Began 0,719"}},
        {"wheel steps keep their sign at the wheel's pointer",
         {{Wheel(2, 100, 100), Wheel(1, 100, 100)}, {Wheel(3, 0, 0, true)}, {Wheel(0, 0, 0)}},
         {"pointer 100,619 | wheel 3", "pointer 0,719 | wheel -3", "pointer 0,719"}},
        {"Escape and the Android back key are Escape; repeats and unknown keys are dropped",
         {{Key(SDL_KEYDOWN, SDLK_ESCAPE), Key(SDL_KEYDOWN, SDLK_ESCAPE, 1), Key(SDL_KEYDOWN, SDLK_PRINTSCREEN)},
          {Key(SDL_KEYUP, SDLK_ESCAPE)},
          {Key(SDL_KEYDOWN, SDLK_AC_BACK)},
          {Key(SDL_KEYUP, SDLK_AC_BACK), Key(SDL_KEYDOWN, SDLK_a), Key(SDL_KEYDOWN, SDLK_1),
           Key(SDL_KEYDOWN, SDLK_F12)}},
         {"pointer 0,0 | Escape down", "pointer 0,0 | Escape up", "pointer 0,0 | Escape down",
          "pointer 0,0 | Escape up | A down | 1 down | F12 down"}},
        {"window events: focus, minimise, restore, close",
         {{Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_MINIMIZED)},
          {Window(SDL_WINDOWEVENT_RESTORED), Window(SDL_WINDOWEVENT_FOCUS_GAINED), Window(SDL_WINDOWEVENT_MOVED)},
          {Quit()}},
         {"pointer 0,0 | unfocused | paused", "pointer 0,0", "pointer 0,0 | quit"}},
    };
    for (const TranslationCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Engine and translator are new for each row, so a button left held or a finger still down
        // cannot leak into the next one.
        Engine engine;
        SdlEventTranslator translator;
        // The size has to be known before the first event, since both the flip of y and the
        // scaling of fingers depend on it.
        translator.SetWindowSize(1280, 720);
        std::vector<std::string> seen;
        for (const auto& frame : c.frames) {
            // A frame's events are all translated before the engine runs it, so they land in the
            // same frame: wheel steps of 2 and 1 are read back as 3.
            for (const SDL_Event& event : frame) {
                translator.Translate(event, engine.GetInput());
            }
            engine.Frame();
            seen.push_back(Summary(engine));
        }
        // The match covers length and order, so a row with a summary too few or too many fails as
        // well.
        EXPECT_THAT(seen, ::testing::ElementsAreArray(c.expected));
    }
}

}  // namespace
}  // namespace fen
