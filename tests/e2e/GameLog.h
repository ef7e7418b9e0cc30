#pragma once
// Reading the executable's --log file in the end-to-end tests.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fen::test {

struct LogLine {
    long long frame = -1;
    std::string level;
    std::string text;
};

// The log's lines; a text with a line break goes on in the next line of the file, which has no frame column.
inline std::vector<LogLine> ReadLog(const std::filesystem::path& file) {
    std::vector<LogLine> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t first = line.find('\t');
        const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        const bool stamped = second != std::string::npos && first > 0 && line.find_first_not_of("0123456789") == first;
        if (!stamped) {
            if (!lines.empty()) {
                lines.back().text += "\n" + line;
            }
            continue;
        }
        lines.push_back(
            {std::stoll(line.substr(0, first)), line.substr(first + 1, second - first - 1), line.substr(second + 1)});
    }
    return lines;
}

// The frame of the first line whose text holds the text, or -1.
inline long long FrameOf(const std::vector<LogLine>& lines, const std::string& text) {
    for (const LogLine& line : lines) {
        if (line.text.find(text) != std::string::npos) {
            return line.frame;
        }
    }
    return -1;
}

// The frames of the lines whose text holds the text, in order.
inline std::vector<long long> FramesOf(const std::vector<LogLine>& lines, const std::string& text) {
    std::vector<long long> frames;
    for (const LogLine& line : lines) {
        if (line.text.find(text) != std::string::npos) {
            frames.push_back(line.frame);
        }
    }
    return frames;
}

// How many lines' texts hold the text.
inline int Count(const std::vector<LogLine>& lines, const std::string& text) {
    return static_cast<int>(FramesOf(lines, text).size());
}

}  // namespace fen::test
