/*
 * Pairs each texture's resource path with a closure that draws it, and describes the font the
 * wordmarks depend on. Nothing is drawn when the catalogue is built: a caller walks the entries
 * and calls make with a font path and an error string. The font record is plain text with one key
 * and value a line, written by one function and read back by the other, so the two must agree on
 * that layout.
 */
#include "Textures.h"

#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Logo.h"
#include "Sprites.h"

namespace fen::texgen {

namespace {

// Fits a generator without arguments to the catalogue's signature. The font path and error are
// ignored, so these entries return an image and never a message.
std::function<std::optional<Image>(const std::string&, std::string&)> Plain(std::function<Image()> make) {
    return [make](const std::string&, std::string&) { return std::optional<Image>(make()); };
}

std::function<std::optional<Image>(const std::string&, std::string&)> Wordmark(LogoDesc desc) {
    return [desc](const std::string& fontPath, std::string& error) { return DrawLogo(fontPath, desc, error); };
}

// The logo is shown by an orthographic camera of half-height 3.6 at 720 px, so 100 px a unit: a 6.4 x 1.6 quad
// shows these 640 x 160 pixels one to one.
constexpr int kLogoWidth = 640;
constexpr int kLogoHeight = 160;

// SHA-256 gives 32 bytes, so the result is 64 lowercase digits, or nullopt when the digest call
// fails.
std::optional<std::string> Sha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    static const char* kHex = "0123456789abcdef";
    std::string out;
    // High half first: the byte 0xa7 becomes "a7".
    for (unsigned int i = 0; i < length; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

}  // namespace

const std::vector<TextureEntry>& AllTextures() {
    static const std::vector<TextureEntry> entries = {
        {"Texture/White", false, Plain([] { return White(4); })},
        {"Texture/Particle/SoftDot", false, Plain([] { return SoftDot(64); })},
        {"Texture/Particle/Spark", false, Plain([] { return Spark(128, 32); })},
        {"Texture/Particle/Ring", false, Plain([] { return Ring(128); })},
        {"Texture/Particle/Smoke", false, Plain([] { return Smoke(128, 7); })},
        {"Texture/LOGO_ENG", true, Wordmark({kLogoWidth, kLogoHeight, {{"FenBulwark", 112}}})},
        {"Texture/LOGO_KOR", true, Wordmark({kLogoWidth, kLogoHeight, {{"펜불워크", 84}, {"FenBulwark", 30}}})},
    };
    return entries;
}

std::optional<std::string> FontRecord(const std::string& fontPath) {
    std::ifstream in(fontPath, std::ios::binary);
    if (!in)
        return std::nullopt;
    // Read whole and in binary, so both the byte count and the hash are those of the file on disk.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::optional<std::string> digest = Sha256Hex(bytes);
    if (!digest)
        return std::nullopt;
    std::ostringstream out;
    out << "// The font the logo wordmarks were drawn with; fen_texgen --check compares it with the installed one.\n"
        << "font " << std::filesystem::path(fontPath).filename().string() << "\n"
        << "bytes " << bytes.size() << "\n"
        << "sha256 " << *digest << "\n"
        << "renderer " << TextRendererVersions() << "\n";
    return out.str();
}

std::string RecordValue(const std::string& record, const std::string& key) {
    std::istringstream in(record);
    std::string line;
    while (std::getline(in, line)) {
        // The space belongs to the match, so the key "font" does not match a line starting
        // "fonts". The first match wins, and the value may itself hold spaces.
        if (line.rfind(key + " ", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return {};
}

}  // namespace fen::texgen
