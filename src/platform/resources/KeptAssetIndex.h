#pragma once

// The file a walk of the assets folder is kept in: "FENAIDX1", a checksum of the rest, then the root as walked, the
// folders' stamps and the files in walk order, each path relative to the root. Numbers are little-endian, a text is
// its length then its bytes. The index writes and reads it; the fuzz target writes it too, so both share this.

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace fen::kept_index {

inline constexpr std::string_view kMagic = "FENAIDX1";

// What a folder was when it was walked: a kept walk is used again only while every folder it walked is still the
// same one, neither changed nor touched since (any entry made, removed or renamed in a folder changes its times).
struct FolderStamp {
    std::string path;  // relative to the root; empty for the root
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modified[2] = {0, 0};  // seconds, nanoseconds
    std::int64_t changed[2] = {0, 0};
};

FolderStamp StampOf(const struct stat& info, std::string path);
bool SameStamp(const FolderStamp& stamp, const struct stat& info);

std::uint64_t Checksum(std::string_view bytes);
void PutNumber(std::string& out, std::uint64_t value);
void PutText(std::string& out, std::string_view text);
void PutStamp(std::string& out, const FolderStamp& stamp);
// The whole file for `body`: the magic and the body's checksum before it.
std::string Sealed(std::string_view body);

// Reads a kept file's parts in order; once anything runs past the end, `ok` stays false and every read gives nothing.
struct KeptReader {
    std::string_view rest;
    bool ok = true;

    // The body of a sealed file, or nothing when the magic or the checksum is wrong.
    static KeptReader Unseal(std::string_view file);

    std::uint64_t Number();
    std::string_view Text();
    // The stamp's path is left empty: it is returned, as a view into the file.
    std::string_view Stamp(FolderStamp& stamp);
};

}  // namespace fen::kept_index
