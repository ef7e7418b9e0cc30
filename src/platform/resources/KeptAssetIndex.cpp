/*
 * Turns a kept walk into bytes and back, and tells whether a folder is still as it was stamped.
 * Parts are appended to a body, which is then sealed behind the magic and a checksum. Reading
 * checks both first, then takes the parts from the front in the order they were put.
 */
#include "platform/resources/KeptAssetIndex.h"

namespace fen::kept_index {

FolderStamp StampOf(const struct stat& info, std::string path) {
    FolderStamp stamp;
    stamp.path = std::move(path);
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.modified[0] = info.st_mtim.tv_sec;
    stamp.modified[1] = info.st_mtim.tv_nsec;
    stamp.changed[0] = info.st_ctim.tv_sec;
    stamp.changed[1] = info.st_ctim.tv_nsec;
    return stamp;
}

bool SameStamp(const FolderStamp& stamp, const struct stat& info) {
    const FolderStamp now = StampOf(info, {});
    // The path is not compared, so info must come from the stamp's own folder; a file now in its
    // place fails S_ISDIR.
    return S_ISDIR(info.st_mode) && now.device == stamp.device && now.inode == stamp.inode &&
           now.modified[0] == stamp.modified[0] && now.modified[1] == stamp.modified[1] &&
           now.changed[0] == stamp.changed[0] && now.changed[1] == stamp.changed[1];
}

std::uint64_t Checksum(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : bytes) {
        // Without the cast, bytes from 0x80 up would sign-extend where char is signed and change
        // the sum.
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return hash;
}

void PutNumber(std::string& out, std::uint64_t value) {
    // Lowest byte first on any machine: 258 is written as 2, 1 and six zeros.
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void PutText(std::string& out, std::string_view text) {
    PutNumber(out, text.size());
    out.append(text);
}

void PutStamp(std::string& out, const FolderStamp& stamp) {
    PutText(out, stamp.path);
    PutNumber(out, stamp.device);
    PutNumber(out, stamp.inode);
    // Stamp reads these four in this order; a negative time survives the round trip through
    // unsigned.
    for (const std::int64_t part : {stamp.modified[0], stamp.modified[1], stamp.changed[0], stamp.changed[1]}) {
        PutNumber(out, static_cast<std::uint64_t>(part));
    }
}

std::string Sealed(std::string_view body) {
    std::string out(kMagic);
    PutNumber(out, Checksum(body));
    out.append(body);
    return out;
}

KeptReader KeptReader::Unseal(std::string_view file) {
    if (file.size() < kMagic.size() + 8 || !file.starts_with(kMagic)) {
        return {{}, false};
    }
    KeptReader reader{file.substr(kMagic.size())};
    // Reading the number moves rest past it, leaving just the body to be summed.
    const std::uint64_t checksum = reader.Number();
    if (Checksum(reader.rest) != checksum) {
        return {{}, false};
    }
    return reader;
}

std::uint64_t KeptReader::Number() {
    if (rest.size() < 8) {
        ok = false;
        return 0;
    }
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        value |= std::uint64_t{static_cast<unsigned char>(rest[i])} << (8 * i);
    }
    rest.remove_prefix(8);
    return value;
}

std::string_view KeptReader::Text() {
    const std::uint64_t size = Number();
    // Checked against what is left before cutting: a length of 100 with 40 bytes left fails here.
    if (!ok || size > rest.size()) {
        ok = false;
        return {};
    }
    const std::string_view text = rest.substr(0, size);
    rest.remove_prefix(size);
    return text;
}

std::string_view KeptReader::Stamp(FolderStamp& stamp) {
    const std::string_view path = Text();
    stamp.device = Number();
    stamp.inode = Number();
    for (std::int64_t* part : {&stamp.modified[0], &stamp.modified[1], &stamp.changed[0], &stamp.changed[1]}) {
        *part = static_cast<std::int64_t>(Number());
    }
    return path;
}

}  // namespace fen::kept_index
