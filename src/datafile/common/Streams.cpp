/*
 * Loads streams and files into byte strings and reports a broken stream as ReadError.
 * ReadFileBytes opens in binary mode, leaves the reading to ReadToEnd and rewords its error with
 * the path. After a normal end both read loops clear the end and fail marks, so the caller can go
 * on using the stream.
 */
#include "datafile/common/Streams.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace DataFile {

std::optional<std::uint64_t> SeekableLength(std::istream& stream) {
    if (!stream.good() && !stream.eof()) {
        return std::nullopt;
    }
    // A stream read to its end still carries the marks that would make tellg answer -1.
    stream.clear();
    const std::istream::pos_type here = stream.tellg();
    if (here == std::istream::pos_type(-1)) {
        return std::nullopt;
    }
    stream.seekg(0, std::ios::end);
    const std::istream::pos_type end = stream.tellg();
    stream.seekg(here);
    if (end == std::istream::pos_type(-1) || !stream) {
        // A failed seek must not stop the caller from reading the stream in the ordinary way.
        stream.clear();
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(end);
}

std::string ReadToEnd(std::istream& stream, std::string* partial) {
    std::string bytes;
    char buffer[65536];
    while (true) {
        // Take what is buffered first, so a device that fails on its next fill cannot take those bytes with it.
        std::streamsize want = sizeof buffer;
        if (std::streambuf* source = stream.rdbuf(); source != nullptr && stream.good()) {
            std::streamsize available = 0;
            try {
                available = source->in_avail();
            } catch (...) {
                // The amount is only a hint; without it a full buffer is asked for.
                available = 0;
            }
            if (available > 0 && available < want) {
                want = available;
            }
        }
        stream.read(buffer, want);
        const std::streamsize got = stream.gcount();
        if (got > 0) {
            // Appended before the bad test, so `partial` also holds the bytes of the failing read.
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        if (stream.bad()) {
            if (partial != nullptr) {
                *partial = std::move(bytes);
            }
            throw ReadError("the stream could not be read");
        }
        // A read that gives nothing also ends the loop, or a stream stuck in a failed state would
        // keep it running forever.
        if (stream.eof() || got == 0) {
            break;
        }
    }
    stream.clear(stream.rdstate() & ~(std::ios::eofbit | std::ios::failbit));
    return bytes;
}

std::string ReadBytes(std::istream& stream, std::uint64_t count) {
    std::string bytes;
    char buffer[65536];
    while (count > 0) {
        // Compared before the cast, so a huge count cannot overflow: 100000 bytes are read as
        // 65536 and then 34464. A shorter result means the stream ended early.
        const auto want = static_cast<std::streamsize>(count < sizeof buffer ? count : sizeof buffer);
        stream.read(buffer, want);
        const std::streamsize got = stream.gcount();
        if (got <= 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
        count -= static_cast<std::uint64_t>(got);
    }
    if (stream.bad()) {
        throw ReadError("the stream could not be read");
    }
    stream.clear(stream.rdstate() & ~(std::ios::eofbit | std::ios::failbit));
    return bytes;
}

bool FileExists(const std::string& path) {
    // Taking an error code makes a failed lookup give false instead of an exception.
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw ReadError("could not open " + path);
    }
    try {
        return ReadToEnd(file);
    } catch (const ReadError&) {
        throw ReadError("could not read " + path);
    }
}

void ReportMissingFile(std::string_view path) {
    std::string line(path);
    line += " does not exist.\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace DataFile
