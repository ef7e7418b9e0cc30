// The mesh, texture and atlas readers: sound files load, damaged ones are refused with the reason.

#include <gtest/gtest.h>

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <type_traits>

#include "RenderTestSupport.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/Texture.h"
#include "platform/resources/Resources.h"
#include "platform/widgets/WidgetSystem.h"
#include "support/TempDir.h"

namespace fen::test {
namespace {

// Builds small mesh, texture and atlas files in memory, harms each in one chosen way, and checks
// that the readers accept the sound ones and explain why they refuse the rest. The direct tests
// pass bytes to ReadGlb, Texture::DecodePng, Texture::CheckPng or ReadAtlasFile, which give back
// an empty optional and fill an error string on refusal. The later tests write the same bytes into
// a harness's asset folder and load them through Resources, where a refusal is a null pointer and
// a log line. There the order matters: assets are written before the engine starts, and log
// capture begins after it. The fuzz corpus and the shipped meshes are found through the
// FEN_SOURCE_DIR environment variable.
struct GlbDesc {
    // A unit square in the plane z = 0. Its bounds are centred on (0.5, 0.5, 0), which the test
    // that loads it through Resources relies on.
    std::vector<glm::vec3> positions{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    // Two triangles that share the edge between vertices 1 and 2 and wind the same way. A case
    // that replaces the list keeps the default positions, so any index above 3 is out of range.
    std::vector<std::uint32_t> indices{0, 1, 2, 2, 1, 3};
    // Called on the finished model just before it is written, so it can overwrite any field. Left
    // empty, the file stays sound.
    std::function<void(tinygltf::Model&)> damage;
};

// A one-primitive glb written by tinygltf, damaged afterwards when asked.
std::string MakeGlb(const GlbDesc& desc) {
    tinygltf::Model model;
    tinygltf::Buffer buffer;
    // Positions come first at 12 bytes each (three floats), then indices at 4 bytes each. The
    // default square gives 4 * 12 + 6 * 4 = 72 bytes, with the indices starting at byte 48.
    buffer.data.resize(desc.positions.size() * 12 + desc.indices.size() * 4);
    std::memcpy(buffer.data.data(), desc.positions.data(), desc.positions.size() * 12);
    std::memcpy(buffer.data.data() + desc.positions.size() * 12, desc.indices.data(), desc.indices.size() * 4);
    model.buffers.push_back(buffer);
    tinygltf::BufferView positions;
    positions.buffer = 0;
    positions.byteLength = desc.positions.size() * 12;
    tinygltf::BufferView indices;
    indices.buffer = 0;
    // The index view starts where the position view ends, which has to match the second memcpy
    // above.
    indices.byteOffset = positions.byteLength;
    indices.byteLength = desc.indices.size() * 4;
    model.bufferViews = {positions, indices};
    tinygltf::Accessor position;
    position.bufferView = 0;
    position.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    position.type = TINYGLTF_TYPE_VEC3;
    position.count = desc.positions.size();
    tinygltf::Accessor index;
    index.bufferView = 1;
    index.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    index.type = TINYGLTF_TYPE_SCALAR;
    index.count = desc.indices.size();
    model.accessors = {position, index};
    tinygltf::Primitive primitive;
    // glTF links its parts by position in the model's arrays: 0 and 1 here are places in
    // model.accessors, just as the accessors name their views by place in model.bufferViews.
    primitive.attributes["POSITION"] = 0;
    primitive.indices = 1;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    tinygltf::Mesh mesh;
    mesh.primitives.push_back(primitive);
    model.meshes.push_back(mesh);
    model.asset.version = "2.0";
    // The check is needed because calling an empty std::function throws.
    if (desc.damage) {
        desc.damage(model);
    }
    std::ostringstream out;
    tinygltf::TinyGLTF writer;
    // The last argument selects the binary container rather than JSON text, and the one before it
    // turns pretty printing off.
    writer.WriteGltfSceneToStream(&model, out, false, true);
    return out.str();
}

TEST(AssetReaderTest, GlbMeshLoads) {
    std::string error;
    std::optional<MeshData> data = ReadGlb(MakeGlb({}), error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->positions.size(), 4u);
    ASSERT_EQ(data->submeshes.size(), 1u);
    // The order is compared as well as the values, because the order of a triangle's corners
    // decides which way it faces.
    EXPECT_EQ(data->submeshes[0].indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3}));
}

TEST(AssetReaderTest, DamagedGlbFilesAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One way to harm the file, with the words the refusal must contain. An empty reason accepts
    // any wording, though the message itself must still not be empty.
    struct Case {
        const char* what;
        GlbDesc desc;
        const char* reason;
    };
    std::vector<Case> cases;
    cases.push_back({"index past the vertices", {.indices = {0, 1, 9}, .damage = {}}, "beyond the vertex count"});
    // The NaN travels in the binary buffer as raw float bytes, so it reaches the reader's own
    // check of the values; JSON text has no way to write it.
    cases.push_back(
        {"NaN position", {.positions = {{0, 0, 0}, {nan, 1, 0}, {1, 0, 0}, {1, 1, 0}}, .damage = {}}, "finite"});
    // Four VEC2 values need 32 bytes and still fit the 48-byte view, so the type is the one thing
    // wrong.
    cases.push_back({"positions as VEC2",
                     {.damage = [](tinygltf::Model& m) { m.accessors[0].type = TINYGLTF_TYPE_VEC2; }},
                     "wrong type"});
    // A float is as wide as the unsigned int it replaces, so the sizes still agree and only the
    // type check can catch this.
    cases.push_back(
        {"indices as floats",
         {.damage = [](tinygltf::Model& m) { m.accessors[1].componentType = TINYGLTF_COMPONENT_TYPE_FLOAT; }},
         "wrong type"});
    // 1000 positions need 12000 bytes and the view holds 48.
    cases.push_back(
        {"accessor longer than its view", {.damage = [](tinygltf::Model& m) { m.accessors[0].count = 1000; }}, ""});
    // The view keeps its 24 bytes but now ends at 4024, far beyond the 72 bytes of the buffer.
    cases.push_back({"view past its buffer",
                     {.damage = [](tinygltf::Model& m) { m.bufferViews[1].byteOffset = 4000; }},
                     "buffer view 1 runs past its buffer"});
    // The model has a single buffer, number 0, so 3 names nothing.
    cases.push_back({"view naming no buffer",
                     {.damage = [](tinygltf::Model& m) { m.bufferViews[0].buffer = 3; }},
                     "buffer view 0 names no buffer"});
    // After the cut the buffer has 8 bytes, while view 0 still asks for the 48 bytes of the
    // positions.
    cases.push_back({"buffer longer than the file's binary chunk",
                     {.damage = [](tinygltf::Model& m) { m.buffers[0].data.resize(8); }},
                     "buffer view 0 runs past its buffer"});
    cases.push_back({"accessor of an unknown component type",
                     {.damage = [](tinygltf::Model& m) { m.accessors[0].componentType = 1; }},
                     "refused by the glTF reader ("});
    cases.push_back({"no mesh", {.damage = [](tinygltf::Model& m) { m.meshes.clear(); }}, "no mesh"});
    cases.push_back({"lines, not triangles",
                     {.damage = [](tinygltf::Model& m) { m.meshes[0].primitives[0].mode = TINYGLTF_MODE_LINE; }},
                     "triangle list"});
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadGlb(MakeGlb(c.desc), error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // Searching for an empty reason succeeds at position 0, which is how the case without a
        // fixed wording passes.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << " gave " << error;
    }
    // These fail before any mesh content matters: no bytes, the magic alone, 64 zero bytes, and a
    // sound file cut at byte 40. A glb has a 12-byte header and an 8-byte chunk header, so that
    // last cut falls inside the JSON.
    for (std::string bytes : {std::string(), std::string("glTF"), std::string(64, '\0'), MakeGlb({}).substr(0, 40)}) {
        std::string error;
        EXPECT_FALSE(ReadGlb(bytes, error));
        EXPECT_NE(error.find("not a binary glTF file"), std::string::npos) << error;
    }
}

// A file of the render fuzz targets' seeds (fuzz/render/...).
std::string CorpusFile(const std::string& name) {
    const char* source = std::getenv("FEN_SOURCE_DIR");
    // A fatal ASSERT returns without a value, so it cannot be used in a function that returns a
    // string. The failure is recorded here and the path below falls back to the current directory,
    // as building a path from null would be undefined.
    EXPECT_NE(source, nullptr);
    std::ifstream in(std::filesystem::path(source != nullptr ? source : ".") / "fuzz/render" / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A file that could not be opened also ends up as an empty string, so this catches a missing
    // seed as well as an empty one.
    EXPECT_FALSE(bytes.str().empty()) << name;
    return bytes.str();
}

std::string CorpusMesh(const std::string& name) {
    return CorpusFile("corpus_mesh/" + name);
}

// Inputs the mesh fuzz target found, and a triangle whose indices lie past the file's end, which the library alone
// accepted: each is refused with one line that names the fault.
TEST(AssetReaderTest, FilesThatLedTheLibraryAstrayAreRefusedOnOneLine) {
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"crash_tinygltf_throws.glb", "not a binary glTF file (version 2162690, not 2)"},
        {"crash_bin_chunk_past_end.glb",
         "not a binary glTF file (its BIN chunk of 68 bytes runs 8 past the end of the file)"},
        {"bin_chunk_past_end_triangle.glb",
         "not a binary glTF file (its BIN chunk of 52 bytes runs 8 past the end of the file)"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadGlb(CorpusMesh(c.file), error)) << c.file;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.file << " gave " << error;
        // The reason goes into a log line, so neither a carriage return nor a line feed may come
        // through from the library's own message.
        EXPECT_EQ(error.find_first_of("\r\n"), std::string::npos) << c.file << " gave " << error;
    }
    // Its chunk told to end at the file's end, the buffer the JSON gives is longer than the chunk.
    std::string mended = CorpusMesh("bin_chunk_past_end_triangle.glb");
    // A glb begins with a 12-byte header, so bytes 12 to 15 hold the length of the JSON chunk and
    // its text starts at byte 20. The BIN chunk's length field therefore starts at 20 + json.
    std::uint32_t json = 0;
    std::memcpy(&json, mended.data() + 12, sizeof(json));
    // The length is stored low byte first, so changing this one byte turns 52 into 44, which is 52
    // less the 8 bytes it ran past the end. The chunk now fits the file, and the refusal has to
    // come from comparing it with the buffer length in the JSON.
    mended[20 + json] = 44;
    std::string error;
    EXPECT_FALSE(ReadGlb(mended, error));
    EXPECT_NE(error.find("buffer 0 of 52 bytes is longer than the BIN chunk's 44"), std::string::npos) << error;
}

TEST(AssetReaderTest, MoreThanAMillionVerticesAreRefused) {
    GlbDesc desc;
    // One vertex over the limit. The positions are all finite and the three indices are in range,
    // so the count is the only ground for refusal.
    desc.positions.assign(Mesh::kMaxVertices + 1, glm::vec3(0.0f));
    desc.indices = {0, 1, 2};
    std::string error;
    EXPECT_FALSE(ReadGlb(MakeGlb(desc), error));
    EXPECT_NE(error.find("million"), std::string::npos) << error;
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Makes a sound PNG of the given size, transparent black except for one opaque red pixel that
// shows which row comes first. WritePng takes a path, so the bytes make a round trip through a
// temporary folder.
std::string MakePng(int width, int height) {
    TempDir dir;
    TextureData data;
    data.width = width;
    data.height = height;
    // Four bytes per pixel, in the order red, green, blue, alpha.
    data.pixels.assign(static_cast<std::size_t>(width * height * 4), 0);
    data.pixels[0] = 255;  // bottom-left pixel red
    data.pixels[3] = 255;
    EXPECT_TRUE(Texture::WritePng(dir.Path() / "t.png", data));
    return ReadAll(dir.Path() / "t.png");
}

TEST(AssetReaderTest, PngDecodesBottomRowFirstAndBadOnesAreRefused) {
    std::string error;
    std::optional<TextureData> data = Texture::DecodePng(MakePng(4, 2), error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->width, 4);
    EXPECT_EQ(data->height, 2);
    EXPECT_EQ(data->pixels[0], 255);
    // A row is 4 pixels of 4 bytes, so offset 16 starts the second row. Were the top row stored
    // first, the red pixel would be found here instead of at 0.
    EXPECT_EQ(data->pixels[4 * 4], 0);  // the row above

    std::string png = MakePng(4, 2);
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // A PNG opens with an 8-byte signature and a 25-byte IHDR chunk: length 4, type 4, data 13,
    // checksum 4. Cutting at 30 leaves one byte of that checksum. Joining the first 33 bytes to
    // the last 12, which are the empty IEND chunk, gives a well-formed file without pixels. The
    // last case is one pixel wider than the limit of 4096.
    const Case cases[] = {
        {"not a PNG", "GIF89a.....", "not a PNG"},
        {"cut short", png.substr(0, 30), "its IHDR chunk of 13 bytes runs past the end of the file"},
        {"an image data chunk claiming a gigabyte, as the fuzz target found",
         CorpusFile("corpus_texture/crash_chunk_length_gigabytes.png"),
         "its IDAT chunk of 1229209940 bytes runs past the end of the file"},
        {"no image data", png.substr(0, 33) + png.substr(png.size() - 12), "refused by the PNG reader"},
        {"too wide", MakePng(4097, 1), "outside 1 to 4096"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Texture::DecodePng(c.bytes, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << " gave " << error;
    }
}

// The chunk whose type is `type` in a PNG file: where its length field starts, or npos.
std::size_t FindChunk(const std::string& png, const char* type) {
    // The type is found by a plain search of the bytes, not by walking the chunks, and the first
    // match wins. The length field is the 4 bytes before the type.
    const std::size_t at = png.find(type);
    return at == std::string::npos ? at : at - 4;
}

// Writes the right checksum of the chunk starting at `at` (its length field), as a file damaged before it was
// written would hold.
void FixChunkCrc(std::string& png, std::size_t at) {
    // Reads a big-endian number. The casts to unsigned char keep bytes of 0x80 and above from
    // being sign-extended where char is signed.
    auto u32 = [&](std::size_t i) {
        return std::uint32_t{static_cast<unsigned char>(png[i])} << 24 |
               std::uint32_t{static_cast<unsigned char>(png[i + 1])} << 16 |
               std::uint32_t{static_cast<unsigned char>(png[i + 2])} << 8 | static_cast<unsigned char>(png[i + 3]);
    };
    const std::uint32_t length = u32(at);
    // This is the CRC-32 that PNG uses, worked out bit by bit: the register starts as all ones, is
    // shifted right with the reflected polynomial, and is inverted at the end.
    std::uint32_t crc = 0xFFFFFFFFu;
    // The checksum covers the type and the data but not the length field, so it starts at `at` + 4
    // and stops where the stored checksum begins, at `at` + 8 + length.
    for (std::size_t i = at + 4; i < at + 8 + length; ++i) {
        crc ^= static_cast<unsigned char>(png[i]);
        for (int k = 0; k < 8; ++k) {
            crc = (crc & 1) != 0 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
    }
    crc ^= 0xFFFFFFFFu;
    for (int k = 0; k < 4; ++k) {
        // Stored high byte first: k = 0 writes the top 8 bits and k = 3 the lowest.
        png[at + 8 + length + static_cast<std::size_t>(k)] = static_cast<char>(crc >> (24 - 8 * k));
    }
}

// Without the pixels the file is read only for its size and checked chunk by chunk: what is wrong there is refused
// with the decoder's words where the decoder refuses it too; only damage inside the compressed pixels passes.
TEST(AssetReaderTest, PngSizeIsReadAndItsChunksCheckedWithoutDecoding) {
    const std::string png = MakePng(40, 24);
    std::string error;
    std::optional<TextureData> size = Texture::CheckPng(png, error);
    ASSERT_TRUE(size) << error;
    EXPECT_EQ(size->width, 40);
    EXPECT_EQ(size->height, 24);
    // The result has the same type as a decoded texture, so empty pixels are what shows that only
    // the size was read.
    EXPECT_TRUE(size->pixels.empty());

    const std::size_t data = FindChunk(png, "IDAT");
    ASSERT_NE(data, std::string::npos);
    // A checksum off by one bit, which the decoder never reads; a zlib header off by one bit under a right one.
    std::string badChecksum = png;
    std::size_t dataLength = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        dataLength = dataLength << 8 | static_cast<unsigned char>(png[data + k]);
    }
    // The length and type take 8 bytes, so this is the first byte of the stored checksum. Flipping
    // a bit makes sure it differs from the right one, whatever that was.
    badChecksum[data + 8 + dataLength] = static_cast<char>(badChecksum[data + 8 + dataLength] ^ 0x01);
    std::string inflateDamage = png;
    // The zlib stream starts at data + 8, and its first two bytes, read as one big-endian number,
    // must be a multiple of 31. Flipping 0x40 in the second changes that number by 64, which
    // leaves a remainder of 2 when divided by 31, so the header can no longer be valid.
    inflateDamage[data + 9] = static_cast<char>(inflateDamage[data + 9] ^ 0x40);
    // With the checksum made right again, the chunk looks sound from outside and only inflating it
    // finds the damage.
    FixChunkCrc(inflateDamage, data);
    // FindChunk gives the start of the IEND length field, so the cut removes the whole chunk and
    // leaves no stray bytes behind.
    std::string noEnd = png.substr(0, FindChunk(png, "IEND"));
    std::string unknownCritical = png;
    // The new type has the same length, so nothing else moves. Its capital first letter marks the
    // chunk as critical in PNG, meaning that a reader that does not know it may not skip it.
    unknownCritical.replace(data + 4, 4, "QDAT");
    FixChunkCrc(unknownCritical, data);
    struct Case {
        const char* what;
        std::string bytes;
        bool sound;          // CheckPng passes it
        // Null where no particular words are required; the message is then compared with the
        // decoder's if that refuses the file too.
        const char* reason;  // what CheckPng says otherwise
    };
    const Case cases[] = {
        {"not a PNG", "GIF89a.....", false, "not a PNG"},
        {"cut in the header", png.substr(0, 30), false, nullptr},
        {"cut in the pixels", png.substr(0, data + 20), false, nullptr},
        {"no end chunk", noEnd, false, nullptr},
        {"a critical chunk nobody knows", unknownCritical, false, nullptr},
        {"too wide", MakePng(4097, 1), false, "outside 1 to 4096"},
        {"a checksum that does not match", badChecksum, false, "bad chunk checksum"},
        {"damage only inflating shows", inflateDamage, true, nullptr},
    };
    for (const Case& c : cases) {
        std::string decodeError;
        const bool decodes = Texture::DecodePng(c.bytes, decodeError).has_value();
        const bool checks = Texture::CheckPng(c.bytes, error).has_value();
        EXPECT_EQ(checks, c.sound) << c.what;
        if (c.sound) {
            // Shows that the case is a real one: if the decoder took the file as well, passing
            // CheckPng would prove nothing about what the check leaves out.
            EXPECT_FALSE(decodes) << c.what << ": the decoder should find the damage";
            continue;
        }
        if (c.reason != nullptr) {
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << " gave " << error;
        }
        // Where the decoder refuses the file too, the line is the decoder's.
        if (!decodes) {
            EXPECT_EQ(error, decodeError) << c.what;
        }
    }
}

TEST(AssetReaderTest, AtlasesAreCheckedAgainstTheirTexture) {
    std::string error;
    // The reader is given the texture's size as numbers, here 64 x 32, and reports the texture's
    // path as text, so no image is needed to test it.
    std::optional<AtlasFile> atlas = ReadAtlasFile(
        R"({"texture": "UI/Atlas/Common", "sprites": [
              {"name": "BtnOk", "rect": [0, 0, 32, 16], "border": [4, 4, 4, 4]},
              {"name": "Icon", "rect": [32, 0, 32, 32], "padding": [1, 1, 1, 1]}]})",
        64, 32, error);
    ASSERT_TRUE(atlas) << error;
    EXPECT_EQ(atlas->texture, "UI/Atlas/Common");
    ASSERT_EQ(atlas->sprites.size(), 2u);
    EXPECT_EQ(atlas->sprites[0].border, glm::ivec4(4));
    EXPECT_EQ(atlas->sprites[1].padding, glm::ivec4(1));

    struct Case {
        const char* sprites;
        const char* reason;
    };
    // Rectangles are x, y, width, height. The first ends at 40 + 32 = 72 in a texture 64 wide; the
    // fourth has an x and a width whose sum does not fit a 32-bit int and must still be refused.
    // The borders of 5 and 5 need 10 pixels of a sprite that is 8 across.
    const Case cases[] = {
        {R"([{"name": "A", "rect": [40, 0, 32, 16]}])", "leaves its 64 x 32 texture"},
        {R"([{"name": "A", "rect": [-1, 0, 8, 8]}])", "leaves its"},
        {R"([{"name": "A", "rect": [0, 0, 0, 8]}])", "leaves its"},
        {R"([{"name": "A", "rect": [2147483647, 0, 2147483647, 8]}])", "leaves its"},
        {R"([{"name": "A", "rect": [0, 0, 8, 8]}, {"name": "A", "rect": [8, 0, 8, 8]}])", "named twice"},
        {R"([{"name": "A", "rect": [0, 0, 8, 8], "border": [5, 0, 5, 0]}])", "border outside"},
        {R"([{"name": "A", "rect": [0, 0, 8, 8], "padding": [0, -1, 0, 0]}])", "negative padding"},
        {R"([{"name": "", "rect": [0, 0, 8, 8]}])", "empty name"},
        {R"([{"rect": [0, 0, 8, 8]}])", "no name"},
        {R"([{"name": "A", "rect": [0, 0, 8.5, 8]}])", "whole numbers"},
        {R"([{"name": "A", "rect": [0, 0, 8, 8], "slice": 1}])", "unknown sprite field"},
        {R"("none")", "not a list"},
    };
    for (const Case& c : cases) {
        // The sprites are pasted in as raw JSON, which lets the last case put a string where the
        // list belongs.
        const std::string text = std::string(R"({"texture": "T", "sprites": )") + c.sprites + "}";
        EXPECT_FALSE(ReadAtlasFile(text, 64, 32, error)) << c.sprites;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.sprites << " gave " << error;
    }
}

TEST(AssetReaderTest, AssetsLoadThroughResourcesAndBadOnesLogTheFile) {
    RenderHarness h;
    h.WriteAsset("Models/Quad.glb", MakeGlb({}));
    h.WriteAsset("Models/Broken.glb", MakeGlb({.indices = {0, 1, 7}, .damage = {}}));
    h.WriteAsset("Models/Overrun.glb", CorpusMesh("bin_chunk_past_end_triangle.glb"));
    h.WriteAsset("Textures/Icon.png", MakePng(64, 32));
    h.WriteAsset("UI/Common.atlas",
                 R"({"texture": "Textures/Icon", "sprites": [{"name": "A", "rect": [0, 0, 64, 32]}]})");
    h.WriteAsset("UI/TooBig.atlas",
                 R"({"texture": "Textures/Icon", "sprites": [{"name": "A", "rect": [0, 0, 65, 32]}]})");
    h.StartRender();
    auto sink = std::make_shared<CaptureSink>();
    // Added after the start, so the lines checked below come from the loads and not from starting
    // up.
    Log::AddSink(sink);
    std::shared_ptr<Mesh> mesh = LoadMesh("Models/Quad");
    ASSERT_TRUE(mesh);
    // Paths are matched without regard to case, and a second load returns the mesh already held
    // rather than a new copy.
    EXPECT_EQ(mesh.get(), LoadMesh("models/quad").get());
    EXPECT_EQ(mesh->GetBounds().center, glm::vec3(0.5f, 0.5f, 0.0f));
    EXPECT_FALSE(LoadMesh("Models/Broken"));
    EXPECT_FALSE(LoadMesh("Models/Overrun"));
    std::shared_ptr<const SpriteAtlas> atlas = Resources::Load<SpriteAtlas>("UI/Common");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->GetTexture()->Width(), 64);
    ASSERT_NE(atlas->Find("A"), nullptr);
    EXPECT_EQ(atlas->Find("B"), nullptr);
    EXPECT_FALSE(Resources::Load<SpriteAtlas>("UI/TooBig"));
    Log::RemoveSink(sink);
    EXPECT_TRUE(sink->Contains("PLATFORM, Mesh "));
    // A refusal in the log carries both the file name and the reader's own reason, so a wrong
    // asset can be traced from that one line.
    EXPECT_TRUE(sink->Contains("Broken.glb refused: an index is beyond the vertex count"));
    EXPECT_TRUE(
        sink->Contains("Overrun.glb refused: not a binary glTF file (its BIN chunk of 52 bytes runs 8 past "
                       "the end of the file)"));
    EXPECT_TRUE(sink->Contains("TooBig.atlas refused: sprite \"A\" leaves its 64 x 32 texture"));
}

// Where nothing is drawn a texture keeps only its size, and a damaged file is refused all the same.
// A row's runs of one colour are found from three texels on, a shorter one left out, and outlive the pixels.
TEST(AssetReaderTest, RunsOfOneColourAreMappedAndKeptWithoutThePixels) {
    const std::uint8_t a[4] = {10, 20, 30, 255};
    // Differs from the first colour by 1 in a single channel, so a run has to compare the whole
    // texel exactly.
    const std::uint8_t b[4] = {10, 20, 31, 255};
    const std::uint8_t c[4] = {0, 0, 0, 0};
    TextureData data;
    data.width = 8;
    data.height = 2;
    // Row 0 is three of a, two of b and three of c; row 1 is eight of b. The pair of b in row 0 is
    // too short to be listed, and c counts as a colour although it is fully transparent.
    for (const std::uint8_t* texel : {a, a, a, b, b, c, c, c, b, b, b, b, b, b, b, b}) {
        data.pixels.insert(data.pixels.end(), texel, texel + 4);
    }
    Texture::MapRuns(data);
    // Packs the four bytes in memory order, so the expected values match the stored ones whatever
    // the byte order of the machine.
    const auto word = [](const std::uint8_t* texel) {
        std::uint32_t value = 0;
        std::memcpy(&value, texel, 4);
        return value;
    };
    // One entry more than there are rows: row r owns the runs from rowRuns[r] up to but not
    // including rowRuns[r + 1]. Here row 0 has runs 0 and 1, and row 1 has run 2.
    ASSERT_EQ(data.rowRuns, (std::vector<std::uint32_t>{0, 2, 3}));
    ASSERT_EQ(data.runs.size(), 3u);
    // Each run is given as its first column and the column after its last, so {5, 8} covers
    // columns 5, 6 and 7.
    const std::pair<std::pair<int, int>, std::uint32_t> expected[] = {
        {{0, 3}, word(a)}, {{5, 8}, word(c)}, {{0, 8}, word(b)}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(data.runs[i].x, expected[i].first.first) << i;
        EXPECT_EQ(data.runs[i].end, expected[i].first.second) << i;
        EXPECT_EQ(data.runs[i].rgba, expected[i].second) << i;
    }
    const Texture texture("Textures/Runs", data);
    texture.ReleasePixels();
    // Data() is asked for again after the release, since it is the texture's current data that
    // must have lost its pixels.
    EXPECT_TRUE(texture.Data()->pixels.empty());
    EXPECT_EQ(texture.Data()->rowRuns, data.rowRuns);
    EXPECT_EQ(texture.Data()->runs.size(), data.runs.size());
}

TEST(AssetReaderTest, WithoutFramesTexturesKeepTheirSizeOnly) {
    EngineHarness h;
    h.WriteAsset("Textures/Icon.png", MakePng(64, 32));
    // 33 bytes hold the signature and the header chunk; the other 7 are not enough for the length
    // and type of the next chunk. The size can be read, yet the file must be refused.
    h.WriteAsset("Textures/Cut.png", MakePng(64, 32).substr(0, 40));
    // The engine is started without a render backend, and that is what makes this a run in which
    // no frames are drawn.
    RenderSystem::Install(h.Start());
    ScopedLogCapture capture;
    std::shared_ptr<const Texture> icon = Resources::Load<Texture>("Textures/Icon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->Width(), 64);
    EXPECT_EQ(icon->Height(), 32);
    EXPECT_TRUE(icon->Data()->pixels.empty());
    EXPECT_FALSE(Resources::Load<Texture>("Textures/Cut"));
    EXPECT_TRUE(capture->Contains("Cut.png refused: refused by the PNG reader"));
}

// Where frames are drawn the pixels are decoded where the file is read: damage only inflating them shows loads the
// texture with its size, blank, and says so naming the file, read ahead or not; its atlas loads as headless. Headless
// the same file loads with its size and says nothing, as nothing decodes it.
TEST(AssetReaderTest, DamageOnlyDecodingShowsIsLoggedWhereThePixelsAreDecodedAndTheTextureDrawsBlank) {
    const std::string png = MakePng(8, 4);
    const std::size_t data = FindChunk(png, "IDAT");
    ASSERT_NE(data, std::string::npos);
    std::string damaged = png;
    // The same damage as in the size check above: the second zlib byte is changed and the checksum
    // put right, so the file passes every check short of inflating.
    damaged[data + 9] = static_cast<char>(damaged[data + 9] ^ 0x40);
    FixChunkCrc(damaged, data);
    for (const bool frames : {true, false}) {
        EngineHarness h;
        h.WriteAsset("Textures/Damaged.png", damaged);
        h.WriteAsset("Textures/Ahead.png", damaged);
        h.WriteAsset("UI/Damaged.atlas",
                     R"({"texture": "Textures/Damaged", "sprites": [{"name": "A", "rect": [0, 0, 8, 4]}]})");
        EngineOptions options;
        if (frames) {
            // Setting a backend is the single difference between the two rounds; left null, the
            // engine runs headless.
            options.render = std::make_unique<RecordingRenderBackend>();
        }
        Engine& engine = h.Start(std::move(options));
        Resources& resources = Resources::Install(engine);
        RenderSystem::Install(engine);
        ScopedLogCapture capture;
        resources.Prefetch<Texture>("Textures/Ahead");
        // Waits for the read started above, so Ahead is taken from what was read in advance while
        // Damaged is read at its load. Both must give the same texture and the same line.
        resources.FinishReadAhead();
        for (const char* path : {"Textures/Damaged", "Textures/Ahead"}) {
            std::shared_ptr<const Texture> texture = Resources::Load<Texture>(path);
            ASSERT_TRUE(texture) << path;
            EXPECT_EQ(texture->Width(), 8);
            EXPECT_EQ(texture->Height(), 4);
            const std::vector<std::uint8_t>& pixels = texture->Data()->pixels;
            // With frames the blank picture is a full 8 * 4 * 4 = 128 zero bytes; headless there
            // are none. The check for zeros below holds for an empty vector too, so it serves both
            // rounds.
            EXPECT_EQ(pixels.size(), frames ? 8u * 4u * 4u : 0u) << path;
            EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t v) { return v == 0; })) << path;
            const std::string line =
                std::string(path) + ".png cannot be decoded, so it draws blank: refused by the PNG reader (";
            // Tests both directions: the line must be there when frames are drawn and must be
            // missing when they are not.
            EXPECT_EQ(capture->Contains(line), frames) << path;
        }
        // The sprite covers the whole 8 x 4 image, so the atlas can be checked against the size
        // although the pixels are unusable.
        EXPECT_TRUE(Resources::Load<SpriteAtlas>("UI/Damaged"));
    }
}

// Read on a worker thread, an asset loads as one read at its load and logs the same lines, only at the load.
TEST(AssetReaderTest, PrefetchedAssetsLoadAndLogAsTheOthers) {
    const std::string png = MakePng(4, 2);
    struct Case {
        const char* what;
        const char* file;  // under Read/ and Fetched/
        std::string bytes;
        bool loads;
        bool removed = false;  // after the index was built
    };
    // Each kind of asset has a sound file, files its reader refuses, and one deleted after the
    // start. The bytes go into both folders unchanged, so any difference in the outcome comes from
    // how the file was read.
    const Case cases[] = {
        {"a texture", "Icon.png", png, true},
        {"a texture cut short", "Icon.png", png.substr(0, 30), false},
        {"a texture gone", "Icon.png", png, false, true},
        {"a template", "Panel.json", R"({"name": "Panel", "children": [{"name": "Child"}]})", true},
        {"a template that is no JSON", "Panel.json", "{\"name\": ", false},
        {"a template without a name", "Panel.json", R"({"active": true})", false},
        {"a template gone", "Panel.json", "{}", false, true},
        {"an atlas", "Common.atlas", R"({"texture": "Shared/Icon", "sprites": [{"name": "A", "rect": [0, 0, 4, 2]}]})",
         true},
        {"an atlas too big for its texture", "Common.atlas",
         R"({"texture": "Shared/Icon", "sprites": [{"name": "A", "rect": [0, 0, 5, 2]}]})", false},
        {"an atlas without its texture", "Common.atlas", R"({"texture": "Shared/None", "sprites": []})", false},
        {"an atlas that is no JSON", "Common.atlas", "[", false},
        {"an atlas gone", "Common.atlas", "{}", false, true},
        {"a mesh", "Cube.glb", MakeGlb({}), true},
        {"a mesh whose indices pass its vertices", "Cube.glb", MakeGlb({.indices = {0, 1, 9}, .damage = {}}), false},
        {"a mesh gone", "Cube.glb", MakeGlb({}), false, true},
        {"a material", "Paint.mat", R"({"shader": "Unlit", "texture": "Shared/Icon", "floats": {"_Opacity": 0.5}})",
         true},
        {"a material with an unknown key", "Paint.mat", R"({"shine": 1})", false},
        {"a material without its texture", "Paint.mat", R"({"texture": "Shared/None"})", false},
        {"a material gone", "Paint.mat", "{}", false, true},
    };
    auto replaceAll = [](std::string text, const std::string& from, const std::string& to) {
        // The search goes on after the inserted text, so a replacement that contains the searched
        // word cannot make it loop forever.
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
        return text;
    };
    // Loads the asset read at its load and the prefetched one; true when both loaded alike, or neither did.
    auto loadBoth = [](auto kind, const std::string& path, auto same) {
        using T = typename decltype(kind)::type;
        // Read comes first and Fetched second; the comparison of the log lines below depends on
        // this order.
        auto read = Resources::Load<T>("Read/" + path);
        auto fetched = Resources::Load<T>("Fetched/" + path);
        // Loads once more under a differently cased folder and expects the same object. The test
        // on `fetched` comes first so that a failed asset is not tried a third time, which could
        // add log lines and upset their even split.
        if (fetched && fetched != Resources::Load<T>("fetched/" + path)) {
            return false;
        }
        return read && fetched ? same(*read, *fetched) : !read && !fetched;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh harness for each case, so no asset already loaded or read ahead can carry over
        // to the next one.
        RenderHarness h;
        const std::string file = c.file;
        // Resources takes paths without the extension; the type asked for decides which file is
        // meant.
        const std::string path = file.substr(0, file.rfind('.'));
        h.WriteAsset("Read/" + file, c.bytes);
        h.WriteAsset("Fetched/" + file, c.bytes);
        h.WriteAsset("Shared/Icon.png", png);
        h.StartRender();
        // Deleted after the start, when the index already lists the files, so the failure comes
        // from reading them and not from an unknown path.
        if (c.removed) {
            std::filesystem::remove(h.AssetsDir() / "Read" / file);
            std::filesystem::remove(h.AssetsDir() / "Fetched" / file);
        }
        Resources& resources = *Resources::Get();
        ScopedLogCapture capture;
        bool alike = false;
        if (file.ends_with(".png")) {
            resources.Prefetch<Texture>("Fetched/" + path);
            resources.Prefetch<Texture>("fetched/" + path);  // started already
            // Asking ahead for an asset that does not exist must be silent too. Nothing loads it
            // afterwards, so it adds no line to the count below.
            resources.Prefetch<Texture>("Fetched/Missing");
            EXPECT_TRUE(capture->Texts().empty());
            alike = loadBoth(std::type_identity<Texture>(), path, [](const Texture& a, const Texture& b) {
                return a.Width() == b.Width() && a.Data()->pixels == b.Data()->pixels;
            });
        } else if (file.ends_with(".json")) {
            resources.Prefetch<Template>("Fetched/" + path);
            EXPECT_TRUE(capture->Texts().empty());
            alike = loadBoth(std::type_identity<Template>(), path, [](const Template& a, const Template& b) {
                // The forms are compared by content, and both are tested for null before they are
                // followed.
                return a.Form() != nullptr && b.Form() != nullptr && *a.Form() == *b.Form();
            });
        } else if (file.ends_with(".glb")) {
            resources.Prefetch<MeshAsset>("Fetched/" + path);
            EXPECT_TRUE(capture->Texts().empty());
            alike = loadBoth(std::type_identity<MeshAsset>(), path, [](const MeshAsset& a, const MeshAsset& b) {
                // The names must match although the folders differ, so a mesh's name does not
                // include its folder.
                return a.GetMesh()->Data()->positions == b.GetMesh()->Data()->positions &&
                       a.GetMesh()->Name() == b.GetMesh()->Name();
            });
        } else if (file.ends_with(".mat")) {
            resources.Prefetch<MaterialAsset>("Fetched/" + path);
            EXPECT_TRUE(capture->Texts().empty());
            alike =
                loadBoth(std::type_identity<MaterialAsset>(), path, [](const MaterialAsset& a, const MaterialAsset& b) {
                    const Material& x = a.GetMaterial();
                    const Material& y = b.GetMaterial();
                    // Comparing texture pointers is enough: both materials name Shared/Icon, and
                    // Resources hands out one object for one path.
                    return x.Name() == y.Name() && x.Shader() == y.Shader() && x.GetTexture() == y.GetTexture() &&
                           x.Floats() == y.Floats();
                });
        } else {
            resources.Prefetch<SpriteAtlas>("Fetched/" + path);
            EXPECT_TRUE(capture->Texts().empty());
            alike = loadBoth(std::type_identity<SpriteAtlas>(), path, [](const SpriteAtlas& a, const SpriteAtlas& b) {
                return a.GetTexture() == b.GetTexture() && (a.Find("A") != nullptr) == (b.Find("A") != nullptr);
            });
        }
        EXPECT_TRUE(alike);
        const std::vector<std::string> lines = capture->Texts();
        // Each of the two loads must log the same number of lines. An odd count could not be
        // halved into pairs, so the test stops here instead of comparing lines that do not belong
        // together.
        ASSERT_EQ(lines.size() % 2, 0u);
        for (std::size_t i = 0; i < lines.size() / 2; ++i) {
            // The first half was logged by the Read load and the second by the Fetched one. With
            // the folder name exchanged, the lines must be equal word for word and in the same
            // order.
            EXPECT_EQ(lines[lines.size() / 2 + i], replaceAll(lines[i], "Read/", "Fetched/"));
        }
        // A sound asset logs nothing and a refused one logs at least one line.
        EXPECT_EQ(lines.empty(), c.loads);
    }
}

// What a file read ahead names is read ahead with it: an atlas's and a material's texture, a template's meshes,
// materials and images (a template also when it is read at its load). Once read, the files are no longer needed.
TEST(AssetReaderTest, WhatAFileNamesIsReadAheadWithIt) {
    const std::string png = MakePng(4, 2);
    // Names a mesh, two materials, an atlas and a texture directly. The images Skin and SheetImage
    // are named only inside Paint.mat and Sheet.atlas, so they are two steps away from the
    // template.
    const std::string hero = R"({"name": "Hero", "children": [
        {"name": "Body", "components": [{"type": "MeshRenderer", "mesh": "Props/Cube", "materials": ["Props/Paint"]}]},
        {"name": "Dust", "components": [{"type": "ParticleSystem", "materials": ["Props/Dust"]}]},
        {"name": "Badge", "components": [{"type": "Sprite", "atlas": "Props/Sheet"}]},
        {"name": "Flag", "components": [{"type": "TextureQuad", "texture": "Props/Flag"}]}]})";
    for (const bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce ? "template read at its load" : "template read ahead");
        RenderHarness h;
        h.WriteAsset("Hero.json", hero);
        h.WriteAsset("Props/Cube.glb", MakeGlb({}));
        h.WriteAsset("Props/Paint.mat", R"({"texture": "Props/Skin"})");
        h.WriteAsset("Props/Dust.mat", R"({"shader": "Particle"})");
        h.WriteAsset("Props/Sheet.atlas", R"({"texture": "Props/SheetImage", "sprites": []})");
        for (const char* image : {"Props/Skin.png", "Props/SheetImage.png", "Props/Flag.png"}) {
            h.WriteAsset(image, png);
        }
        WidgetSystem::Install(h.StartRender());
        Resources& resources = *Resources::Get();
        ScopedLogCapture capture;
        if (atOnce) {
            ASSERT_TRUE(Resources::Load<Template>("Hero"));
        } else {
            resources.Prefetch<Template>("Hero");
        }
        // The reads have to be finished before the folder is removed, or one still running would
        // find its file gone.
        resources.FinishReadAhead();
        // From here on a load from Props can succeed only with what was already read. Hero.json
        // lies outside the folder and stays.
        std::filesystem::remove_all(h.AssetsDir() / "Props");
        EXPECT_TRUE(Resources::Load<Template>("Hero"));
        EXPECT_TRUE(LoadMesh("Props/Cube"));
        std::shared_ptr<Material> paint = LoadMaterial("Props/Paint");
        ASSERT_TRUE(paint);
        // The image was found by way of the material, which shows that reading ahead follows names
        // through more than one file.
        EXPECT_TRUE(paint->GetTexture());
        EXPECT_TRUE(LoadMaterial("Props/Dust"));
        std::shared_ptr<const SpriteAtlas> sheet = Resources::Load<SpriteAtlas>("Props/Sheet");
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->GetTexture()->Width(), 4);
        EXPECT_TRUE(Resources::Load<Texture>("Props/Flag"));
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(capture->Texts().empty()) << capture->Texts().front();
    }
}

TEST(AssetReaderTest, MeshEditsMakeNewVersionsAndNormals) {
    std::shared_ptr<Mesh> mesh = MakeMesh();
    const std::uint64_t version = mesh->Version();
    // Held across the edit to show that an edit puts new data in place instead of writing into
    // data that others may still hold.
    const std::shared_ptr<const MeshData> before = mesh->Data();
    // For this triangle the cross product of the edges from vertex 0 to vertices 1 and 2 is (0, 0,
    // 1) x (1, 0, 0) = (0, 1, 0), the normal expected below.
    EXPECT_TRUE(mesh->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}));
    EXPECT_GT(mesh->Version(), version);
    EXPECT_EQ(before->positions[1], glm::vec3(0, 1, 0));  // a packet holding the old snapshot keeps it
    mesh->RecalculateNormals();
    ASSERT_EQ(mesh->Normals().size(), 3u);
    EXPECT_EQ(mesh->Normals()[0], glm::vec3(0, 1, 0));  // clockwise seen from above faces up
    // Refused edits change nothing.
    const std::uint64_t kept = mesh->Version();
    // Four refusals in turn: fewer vertices than the triangles use, an index past the third
    // vertex, one normal for three vertices, and a position that is not finite.
    EXPECT_FALSE(mesh->SetVertices({{0, 0, 0}}));
    EXPECT_FALSE(mesh->SetTriangles({0, 1, 5}));
    EXPECT_FALSE(mesh->SetNormals({{0, 1, 0}}));
    EXPECT_FALSE(mesh->SetVertices({{0, 0, 0}, {std::nanf(""), 0, 0}, {1, 0, 0}}));
    EXPECT_EQ(mesh->Version(), kept);
}

// A reshape is SetVertices then RecalculateNormals in one change: the same arrays and box whether the positions are
// taken, dropped with the other arrays (a new count and no triangles), or refused.
TEST(AssetReaderTest, MeshReshapeLeavesWhatSettingThePositionsAndNormalsLeaves) {
    MeshData quad;
    quad.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    quad.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    quad.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    quad.submeshes = {{{0, 1, 2}}, {{0, 2, 3}}};
    // Without triangles no index can be left dangling, so this copy may change its number of
    // vertices.
    MeshData loose = quad;
    loose.submeshes.clear();
    struct Case {
        const char* name;
        // A reference to quad or loose, which both outlive the table, so the mesh data is not
        // copied for each case.
        const MeshData& start;
        std::vector<glm::vec3> positions;
        bool taken;
    };
    const Case cases[] = {
        {"moved", quad, {{0, 0.5f, 0}, {0, 0, 1}, {1, -0.25f, 1}, {1, 0, 0}}, true},
        {"new count, no triangles", loose, {{0, 0, 0}, {2, 0, 0}}, true},
        {"new count under triangles", quad, {{0, 0, 0}, {2, 0, 0}}, false},
        {"not finite", quad, {{0, 0, 0}, {0, std::nanf(""), 1}, {1, 0, 1}, {1, 0, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh pair(c.start);
        Mesh reshaped(c.start);
        EXPECT_EQ(pair.SetVertices(c.positions), c.taken);
        // Done even when SetVertices refused, because Reshape must then still renew the normals of
        // the positions it kept.
        pair.RecalculateNormals();
        const std::uint64_t version = reshaped.Version();
        EXPECT_EQ(reshaped.Reshape(c.positions), c.taken);
        // The version rises in the refused cases too, as the normals are recalculated either way.
        EXPECT_GT(reshaped.Version(), version);
        EXPECT_EQ(reshaped.Vertices(), pair.Vertices());
        EXPECT_EQ(reshaped.Normals(), pair.Normals());
        EXPECT_EQ(reshaped.Uvs(), pair.Uvs());
        EXPECT_EQ(reshaped.Colors(), pair.Colors());
        // Fatal on a mismatch, since the loop below asks both meshes for the same submesh numbers.
        ASSERT_EQ(reshaped.SubMeshCount(), pair.SubMeshCount());
        for (std::size_t s = 0; s < pair.SubMeshCount(); ++s) {
            EXPECT_TRUE(std::ranges::equal(reshaped.Triangles(s), pair.Triangles(s)));
        }
        EXPECT_EQ(reshaped.GetBounds().center, pair.GetBounds().center);
        EXPECT_EQ(reshaped.GetBounds().extents, pair.GetBounds().extents);
    }
}

}  // namespace
}  // namespace fen::test

namespace fen::test {
namespace {

// The shipped meshes come from our generator; the reader must agree with it on facing and on which way uv runs.
TEST(AssetReaderTest, ShippedMeshesKeepTheirNormalsAndShowTheImageUpright) {
    const char* source = std::getenv("FEN_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    for (const char* name : {"Quad", "Cube", "Sphere", "Beacon"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::filesystem::path(source) / "assets" / "Mesh" / (std::string(name) + ".glb"),
                         std::ios::binary);
        // The extra parentheses around the first iterator keep the line from being read as the
        // declaration of a function.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        std::optional<MeshData> data = ReadGlb(bytes, error);
        ASSERT_TRUE(data) << error;
        Mesh mesh(*data);
        // Copied before RecalculateNormals replaces the mesh's own normals with those worked out
        // from the triangles.
        const std::vector<glm::vec3> stored = mesh.Normals();
        mesh.RecalculateNormals();
        ASSERT_EQ(mesh.Normals().size(), stored.size());
        std::vector<bool> used(stored.size(), false);
        for (std::size_t s = 0; s < mesh.SubMeshCount(); ++s) {
            for (std::uint32_t index : mesh.Triangles(s)) {
                used[index] = true;
            }
        }
        for (std::size_t i = 0; i < stored.size(); ++i) {
            // A pole vertex whose triangles all collapsed takes part in nothing and has no facing to check.
            if (used[i]) {
                // For unit normals a dot product above 0.5 means less than 60 degrees apart. That
                // leaves room for different smoothing at shared vertices, while a triangle wound
                // the wrong way gives a negative value and fails.
                ASSERT_GT(glm::dot(mesh.Normals()[i], stored[i]), 0.5f) << "vertex " << i;
            }
        }
    }
    std::ifstream in(std::filesystem::path(source) / "assets" / "Mesh" / "Quad.glb", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    std::optional<MeshData> quad = ReadGlb(bytes, error);
    ASSERT_TRUE(quad) << error;
    // The quad runs from -0.5 to 0.5, so adding 0.5 to a position gives its uv: the lower left
    // corner (-0.5, -0.5) must have (0, 0) and the upper right corner (1, 1).
    for (std::size_t i = 0; i < quad->positions.size(); ++i) {
        // The image's bottom row (v = 0, loaded first) sits at the quad's bottom edge.
        EXPECT_FLOAT_EQ(quad->uvs[i].y, quad->positions[i].y + 0.5f);
        EXPECT_FLOAT_EQ(quad->uvs[i].x, quad->positions[i].x + 0.5f);
    }
}

}  // namespace
}  // namespace fen::test
