// fen_texgen: draws the game's particle sprites, plain textures and logo wordmarks as PNG files under the assets
// root, or checks the committed ones against a fresh drawing.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "Textures.h"

namespace {

using namespace fen::texgen;

// Exactly 204800 bytes still passes, as both users of this limit compare with a plain "greater
// than".
constexpr std::size_t kMaxFileBytes = 200 * 1024;

// nullopt means the file could not be opened; an empty file gives an empty buffer instead.
std::optional<Bytes> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the file, creating its folders first. An error from creating them is dropped because
// opening the file then fails and is reported through the result.
bool WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Draws and encodes one texture in memory. Generate and Check both go through here, so a check
// compares against exactly what a new run would write. On failure `error` holds the reason,
// whichever step failed.
std::optional<Bytes> Draw(const TextureEntry& entry, const std::string& font, std::string& error) {
    const std::optional<Image> image = entry.make(font, error);
    if (!image)
        return std::nullopt;
    Bytes png = EncodePng(*image);
    if (png.empty()) {
        error = "stb_image_write cannot encode it";
        return std::nullopt;
    }
    return png;
}

// Writes the textures and then the record of the font they were drawn with. An unreadable font
// ends the run before anything is written, even though some textures may not need it. Later
// failures are counted and the loop goes on.
int Generate(const std::filesystem::path& root, const std::string& font) {
    const std::optional<std::string> record = FontRecord(font);
    if (!record) {
        std::cerr << "cannot read the font " << font << "\n";
        return 1;
    }
    int failures = 0;
    for (const TextureEntry& entry : AllTextures()) {
        std::string error;
        const std::optional<Bytes> png = Draw(entry, font, error);
        const std::string name = entry.path + ".png";
        // The size is tested before writing, so an oversized PNG never replaces the file on disk.
        if (!png || png->size() > kMaxFileBytes || !WriteBytes(root / name, std::string(png->begin(), png->end()))) {
            std::cerr << "cannot write " << name
                      << (png ? (png->size() > kMaxFileBytes ? ": over 200 KB" : "") : ": " + error) << "\n";
            ++failures;
            continue;
        }
        std::cout << name << ": " << png->size() << " bytes\n";
    }
    // Check later compares the font hash and renderer stored here with the installed ones, to
    // explain why a wordmark differs.
    if (!WriteBytes(root / kFontRecordFile, *record)) {
        std::cerr << "cannot write " << kFontRecordFile << "\n";
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}

// Compares the files under `root` with fresh drawings without writing anything. It keeps going
// after a fault, so one run lists them all, and a single file can be reported more than once, for
// example as both too large and different. The exit code is 1 if there was any fault.
int Check(const std::filesystem::path& root, const std::string& font) {
    int faults = 0;
    const auto fault = [&](const std::string& file, const std::string& what) {
        std::cout << "FAULT " << file << ": " << what << "\n";
        ++faults;
    };
    const std::optional<std::string> installed = FontRecord(font);
    const std::optional<Bytes> recordFile = ReadBytes(root / kFontRecordFile);
    const std::string recorded = recordFile ? std::string(recordFile->begin(), recordFile->end()) : std::string();
    // An unreadable font and a missing record are separate faults and can both appear. The hashes
    // are compared only when both sides exist.
    if (!installed)
        fault(kFontRecordFile, "the font " + font + " cannot be read");
    if (!recordFile)
        fault(kFontRecordFile, "missing");
    else if (installed && RecordValue(recorded, "sha256") != RecordValue(*installed, "sha256"))
        fault(kFontRecordFile, "the installed font " + font + " is not the one recorded");

    // Why a wordmark came out different: a changed font or renderer explains it; otherwise the drawing changed.
    const auto logoCause = [&]() -> std::string {
        // Without both records there is nothing to compare, so no cause can be named.
        if (!installed || !recordFile)
            return "differs from a fresh drawing";
        const std::string now = RecordValue(*installed, "sha256");
        const std::string then = RecordValue(recorded, "sha256");
        // The font is tested before the renderer, so when both changed the message names the font.
        if (now != then)
            return "differs because the font changed: " + font + " has sha256 " + now + ", the logos were drawn with " +
                   then + "; regenerate the textures";
        if (RecordValue(*installed, "renderer") != RecordValue(recorded, "renderer"))
            return "differs because the text renderer changed: now " + RecordValue(*installed, "renderer") +
                   ", drawn with " + RecordValue(recorded, "renderer") + "; regenerate the textures";
        return "differs from a fresh drawing with the recorded font";
    };

    for (const TextureEntry& entry : AllTextures()) {
        const std::string name = entry.path + ".png";
        const std::optional<Bytes> file = ReadBytes(root / name);
        if (!file) {
            fault(name, "missing");
            continue;
        }
        if (file->size() > kMaxFileBytes)
            fault(name, "larger than 200 KB");
        std::string error;
        if (!DecodePng(*file, error))
            fault(name, "not a PNG stb_image reads: " + error);
        // A wordmark cannot be redrawn without the font, and that fault is already reported above.
        // Textures that do not use the font are still compared.
        if (entry.usesFont && !installed)
            continue;
        const std::optional<Bytes> fresh = Draw(entry, font, error);
        // The comparison is on the encoded bytes, not the pixels; it works because EncodePng gives
        // the same bytes for the same pixels. A PNG with identical pixels saved by another program
        // would normally still be reported.
        if (!fresh)
            fault(name, "cannot be drawn: " + error);
        else if (*fresh != *file)
            fault(name, entry.usesFont ? logoCause() : "differs from a fresh drawing: regenerate the textures");
    }
    std::cout << (faults == 0 ? "all textures present and valid\n" : "texture check failed\n");
    return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Draws the game's particle sprites, plain textures and logo wordmarks as PNG files."};
    std::string root = "assets";
    std::string font = "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf";
    bool check = false;
    app.add_option("--out", root, "the assets root; \"Texture/White\" goes to <root>/Texture/White.png");
    app.add_option("--font", font, "the Nanum Gothic Bold font file the wordmarks are drawn with");
    app.add_flag("--check", check, "compare the files with a fresh drawing instead of writing them");
    // Returns from main on a bad option or --help, before either mode starts.
    CLI11_PARSE(app, argc, argv);
    return check ? Check(root, font) : Generate(root, font);
}
