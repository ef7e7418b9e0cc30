#pragma once
// Timed input for scripted sessions: one event per line, "<frame> <event> [arguments]", "#" starts a comment.
//   12 back                    the back key (Escape) pressed in frame 12, released in frame 13
//   20 key Return              any key by name
//   30 tap 640 360             a touch at screen pixels (origin bottom left), lifted a frame later
//   40 drag 100 100 300 100 10 touch 0 moves evenly from the first point to the second over 10 frames, lifted the
//                              frame after
//   60 hold 640 360 24         touch 0 held still for 24 frames, lifted in the 24th frame after it began
//   90 pinch 640 360 100 300 8 touches 1 and 2 about the point, from 100 to 300 px apart over 8 frames, lifted the
//                              frame after
//   99 wheel 640 360 2         two wheel steps at the point (positive zooms in)
//  110 press ROOT/Btn_OK       a tap at the centre of the UI collider of the active object whose path ends so, through
//                              its UI camera and the real hit test; lifted a frame later
//  120 screenshot shot.png     the frame as PNG
//  125 press-debug Clear Wave 1  runs the developers' debug button of that label (the rest of the line), once for
//                              each such button showing; none showing is logged; "TestCam/Test" runs only the button
//                              of that label whose behaviour is TestCam
//  130 ui                      at the end of the frame, the main screen, the open popups and their labels
//  150 stage 1                 from that frame, once the lobby has settled, the battle of stage 1 starts as the
//                              stage list starts it; one stage line waits at a time, later ones queue behind it
//  160 wait ROOT/Btn_OK 90     holds every later line until a tap at the centre of that object's UI collider would
//                              reach it, at most 90 frames; a time-out is logged and fails the run
//  +5 press ROOT/Btn_OK        five frames after the previous line happened (for a wait: the frame it ended)
//  200 quit                    ask the game to quit

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace fen {
class InputState;
class App;
}  // namespace fen

class InputScript {
  public:
    struct Event {
        enum class Kind { Key, Tap, Release, Quit, Wheel, Screenshot, Press, PressRelease, Ui, Stage, PressDebug } kind;
        std::string key;  // the key's name; the screenshot's file; the pressed path; the debug button's label
        float x = 0.0f;
        float y = 0.0f;
        int steps = 0;  // wheel steps; the stage
    };
    // A touch gesture over several frames, from its first frame.
    struct Stroke {
        enum class Kind { Drag, Hold, Pinch } kind;
        std::int64_t start = 0;
        std::int64_t frames = 0;
        glm::vec2 from{0.0f};
        glm::vec2 to{0.0f};  // a pinch's centre stays at from; to holds its two distances
    };

    // Longest script file read; a longer one (or an endless source) is refused.
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;
    // Longest gesture, in frames (an hour at 30 frames a second), and most wheel steps on one line.
    static constexpr std::int64_t kMaxStrokeFrames = 108000;
    static constexpr int kMaxWheelSteps = 1000;

    // Reads the script; an error text names the file that cannot be read or the line that cannot be understood.
    static std::optional<InputScript> Load(const std::filesystem::path& file, std::string& error);
    // A leading UTF-8 byte-order mark is skipped.
    static std::optional<InputScript> Parse(std::string_view text, std::string& error);

    // Queues the events of the frame: lifts and releases first, then moves, then what begins. A wait that ends in
    // this frame lets the lines behind it happen in the same frame.
    void Feed(std::int64_t frame, fen::InputState& input, fen::App& app) const;
    std::size_t Count() const { return m_lines.size(); }
    // A wait timed out: the run asked the game to quit and should end with a failure.
    bool Failed() const { return m_failed; }

  private:
    friend struct ScriptLineReader;

    struct Wait {
        std::string path;
        std::int64_t frames = 0;
    };
    // One line of the file: its frame (absolute, or "+N" after the line before it happened) and what it does.
    struct Line {
        std::optional<std::int64_t> at;
        std::int64_t after = 0;
        enum class What { Event, Stroke, Wait } what = What::Event;
        Event event{Event::Kind::Key, {}, 0.0f, 0.0f, 0};
        Stroke stroke{Stroke::Kind::Drag, 0, 0, {}, {}};
        Wait wait;
    };
    // Puts the lines from the next one on the timeline, none before holdEnd, up to and including the next wait.
    void ScheduleFrom(std::int64_t holdEnd) const;
    void Place(const Line& line, std::int64_t when) const;
    // Ends the waits that are met in this frame; a wait past its frames fails the run.
    void ResolveWaits(std::int64_t frame, fen::App& app) const;

    std::vector<Line> m_lines;
    // The timeline: filled at load up to the first wait, and behind each wait once it ends.
    mutable std::map<std::int64_t, std::vector<Event>> m_events;
    mutable std::vector<Stroke> m_strokes;
    mutable std::size_t m_nextLine = 0;
    mutable std::int64_t m_lastHappened = 0;
    // The line of the wait holding the lines behind it, with the frame it began.
    mutable std::optional<std::size_t> m_waitLine;
    mutable std::int64_t m_waitStart = 0;
    mutable bool m_failed = false;
    // Where the last press tapped, for its lift a frame later.
    mutable std::optional<glm::vec2> m_pressedAt;
    // The stage lines reached and not yet done, oldest first.
    mutable std::deque<int> m_pendingStages;
};
