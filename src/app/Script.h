#pragma once
// Timed input for scripted sessions: one event per line, "<frame> <event> [arguments]", "#" starts a comment.
//   12 back          the back key (Escape) pressed in frame 12, released in frame 13
//   20 key Return    any key by name
//   30 tap 640 360   a touch at screen pixels (origin bottom left), lifted a frame later
//   90 quit          ask the game to quit

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fen {
class InputState;
class App;
}  // namespace fen

class InputScript {
  public:
    struct Event {
        enum class Kind { Key, Tap, Release, Quit } kind;
        std::string key;
        float x = 0.0f;
        float y = 0.0f;
    };

    // Longest script file read; a longer one (or an endless source) is refused.
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;

    // Reads the script; an error text names the file that cannot be read or the line that cannot be understood.
    static std::optional<InputScript> Load(const std::filesystem::path& file, std::string& error);
    // A leading UTF-8 byte-order mark is skipped.
    static std::optional<InputScript> Parse(std::string_view text, std::string& error);

    // Queues the events of the frame.
    void Feed(std::int64_t frame, fen::InputState& input, fen::App& app) const;
    std::size_t Count() const { return m_count; }

  private:
    std::map<std::int64_t, std::vector<Event>> m_events;
    std::size_t m_count = 0;
};
