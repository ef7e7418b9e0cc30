/*
 * Turns an atlas description into PNG and .atlas files, or compares the files on disk with what it
 * would produce now. BuildAtlas is the shared core: it draws the sprites, packs them with Compose
 * and encodes the texture. Generate writes its result and Check compares with it byte for byte, so
 * both depend on a build giving the same bytes for the same input. The font record written beside
 * the atlases lets Check tell a changed font or text renderer from a changed drawing. Both collect
 * messages and go on to the next atlas after a failure.
 */
#include "Build.h"

#include <stb/stb_image_write.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "Atlas.h"
#include "Recipes.h"
#include "Tables.h"
#include "Textures.h"

namespace fen::atlasgen {

namespace {

// An empty file gives an empty string, while nullopt means the file could not be opened; Check
// reports the latter as missing. Binary mode keeps line ends untouched for the exact comparisons.
std::optional<std::string> ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteText(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ignored;
    // A failure here needs no handling of its own: without the folder the stream below does not
    // open, and the result is false.
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Puts PNG bytes into the same type ReadText returns and WriteText takes, so pictures and texts
// share one path for writing and comparing.
std::string AsText(const texgen::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

std::optional<AtlasFiles> BuildAtlas(const AtlasDesc& atlas, const std::string& fontPath, std::string& error) {
    AtlasFiles out;
    std::vector<texgen::Image> drawn;
    for (const SpriteDesc& sprite : atlas.sprites) {
        std::optional<texgen::Image> image = DrawSprite(sprite, fontPath, error);
        if (!image) {
            // The inner message knows only the sprite, so the atlas path is put before it.
            error = atlas.path + ": " + error;
            return std::nullopt;
        }
        // One sprite with text is enough to mark the whole atlas as dependent on the font.
        out.usesFont = out.usesFont || UsesFont(sprite);
        // Pictures stay in the order of atlas.sprites, so drawn[i] belongs to atlas.sprites[i]
        // when Compose gets both.
        drawn.push_back(std::move(*image));
    }
    std::optional<BuiltAtlas> built = Compose(atlas, drawn, error);
    if (!built)
        return std::nullopt;
    // Unfiltered rows pack these flat, banded pictures smallest with stb's writer.
    const int filter = stbi_write_force_png_filter;
    // The filter is a global of stb_image_write, so it is put back right after encoding and other
    // writers keep their setting. Two builds must not encode at the same time in different
    // threads.
    stbi_write_force_png_filter = 0;
    out.png = texgen::EncodePng(built->texture);
    stbi_write_force_png_filter = filter;
    if (out.png.empty()) {
        error = atlas.path + ": stb_image_write cannot encode the texture";
        return std::nullopt;
    }
    // The size is known only after compression. Exactly 204800 bytes still pass.
    if (out.png.size() > kMaxFileBytes) {
        error = atlas.path + ".png: " + std::to_string(out.png.size()) + " bytes, over 200 KB";
        return std::nullopt;
    }
    out.atlasText = std::move(built->atlasText);
    return out;
}

std::optional<std::string> AtlasFontRecord(const std::string& fontPath) {
    const std::optional<std::string> record = texgen::FontRecord(fontPath);
    if (!record)
        return std::nullopt;
    // The same facts as the logo's record, under a heading of its own.
    std::istringstream in(*record);
    std::string out =
        "// The font the atlases' text was drawn with; fen_atlasgen --check compares it with the installed one.\n";
    std::string line;
    while (std::getline(in, line)) {
        // Only lines that start with // are dropped; the heading above replaces them. The key
        // lines are kept as they are, so RecordValue can look up sha256 and renderer in the
        // result.
        if (line.rfind("//", 0) != 0)
            out += line + "\n";
    }
    return out;
}

std::vector<std::string> Generate(const Description& description, const std::filesystem::path& root,
                                  const std::string& fontPath) {
    std::vector<std::string> problems;
    const std::optional<std::string> record = AtlasFontRecord(fontPath);
    // An unreadable font does not stop the run, since atlases without text can still be built.
    if (!record)
        problems.push_back("cannot read the font " + fontPath);
    for (const AtlasDesc& atlas : description.atlases) {
        std::string error;
        const std::optional<AtlasFiles> files = BuildAtlas(atlas, fontPath, error);
        if (!files) {
            problems.push_back(error);
            continue;
        }
        // The .atlas file is written only after its PNG was, because || stops at the first
        // failure.
        if (!WriteText(root / (atlas.path + ".png"), AsText(files->png)) ||
            !WriteText(root / (atlas.path + ".atlas"), files->atlasText))
            problems.push_back("cannot write " + atlas.path);
    }
    if (record && !WriteText(root / kFontRecordFile, *record))
        problems.push_back(std::string("cannot write ") + kFontRecordFile);
    for (const std::string& fault : MissingTableSprites(description, root / "GameData"))
        problems.push_back(fault);
    return problems;
}

std::vector<std::string> Check(const Description& description, const std::filesystem::path& root,
                               const std::string& fontPath) {
    std::vector<std::string> faults;
    const auto fault = [&](const std::string& file, const std::string& what) { faults.push_back(file + ": " + what); };
    const std::optional<std::string> installed = AtlasFontRecord(fontPath);
    const std::optional<std::string> recorded = ReadText(root / kFontRecordFile);
    if (!installed)
        fault(kFontRecordFile, "the font " + fontPath + " cannot be read");
    if (!recorded)
        fault(kFontRecordFile, "missing");
    else if (installed && texgen::RecordValue(*recorded, "sha256") != texgen::RecordValue(*installed, "sha256"))
        fault(kFontRecordFile, "the installed font " + fontPath + " is not the one recorded");

    // Why an atlas with text came out different: a changed font or renderer explains it; otherwise the drawing did.
    const auto textCause = [&]() -> std::string {
        // Without both records nothing can be said about the font, so the message gives no cause.
        if (!installed || !recorded)
            return "differs from a fresh drawing";
        const std::string now = texgen::RecordValue(*installed, "sha256");
        const std::string then = texgen::RecordValue(*recorded, "sha256");
        // The font is tested before the renderer, so when both changed the message names the font.
        if (now != then)
            return "differs because the font changed: " + fontPath + " has sha256 " + now +
                   ", the atlases were drawn with " + then + "; regenerate the atlases";
        if (texgen::RecordValue(*installed, "renderer") != texgen::RecordValue(*recorded, "renderer"))
            return "differs because the text renderer changed: now " + texgen::RecordValue(*installed, "renderer") +
                   ", drawn with " + texgen::RecordValue(*recorded, "renderer") + "; regenerate the atlases";
        return "differs from a fresh drawing with the recorded font; regenerate the atlases";
    };

    std::set<std::filesystem::path> folders;
    std::set<std::filesystem::path> known;
    for (const AtlasDesc& atlas : description.atlases) {
        const std::string png = atlas.path + ".png";
        const std::string text = atlas.path + ".atlas";
        folders.insert((root / atlas.path).parent_path());
        // Paths are built from the same root as the folders, so they compare equal to the entries
        // the folder scan returns below.
        known.insert(root / png);
        known.insert(root / text);
        const std::optional<std::string> pngFile = ReadText(root / png);
        const std::optional<std::string> textFile = ReadText(root / text);
        if (!pngFile)
            fault(png, "missing");
        if (!textFile)
            fault(text, "missing");
        // A missing PNG has its one fault already; the size, decoding and comparison steps pass
        // over it.
        if (pngFile) {
            if (pngFile->size() > kMaxFileBytes)
                fault(png, "larger than 200 KB");
            std::string error;
            const texgen::Bytes bytes(pngFile->begin(), pngFile->end());
            const std::optional<texgen::Image> image = texgen::DecodePng(bytes, error);
            if (!image)
                fault(png, "not a PNG stb_image reads: " + error);
            else if (image->width > kMaxTextureSide || image->height > kMaxTextureSide)
                fault(png, "larger than 2048 x 2048");
        }
        if (textFile && textFile->size() > kMaxFileBytes)
            fault(text, "larger than 200 KB");
        std::string error;
        const std::optional<AtlasFiles> fresh = BuildAtlas(atlas, fontPath, error);
        // With no fresh build there is nothing to compare, but the limits above have been checked
        // by then.
        if (!fresh) {
            fault(atlas.path, "cannot be built: " + error);
            continue;
        }
        const std::string cause =
            fresh->usesFont ? textCause() : "differs from a fresh drawing; regenerate the atlases";
        if (pngFile && *pngFile != AsText(fresh->png))
            fault(png, cause);
        if (textFile && *textFile != fresh->atlasText)
            fault(text, "differs from a fresh packing; regenerate the atlases");
    }
    // A file left behind by a removed atlas would still load.
    for (const std::filesystem::path& folder : folders) {
        std::error_code ignored;
        // An unopenable folder gives an empty range through the error code. The scan does not
        // enter subfolders.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
            const std::string extension = entry.path().extension().string();
            // Other extensions pass, among them the .txt font record that lies beside the atlases.
            if ((extension == ".atlas" || extension == ".png") && known.count(entry.path()) == 0)
                fault(std::filesystem::relative(entry.path(), root).string(), "not in the description");
        }
    }
    for (const std::string& missing : MissingTableSprites(description, root / "GameData"))
        faults.push_back(missing);
    return faults;
}

}  // namespace fen::atlasgen
