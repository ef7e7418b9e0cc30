// fen_meshgen: builds the models of one or more description files as .glb meshes under the assets root, or checks
// the committed ones against a fresh build.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "Description.h"
#include "Glb.h"

namespace {

using namespace fen::meshgen;

// 204800 bytes; a file of exactly this size still passes. The limit applies to fresh builds as
// well as to the files under the assets root.
constexpr std::size_t kMaxFileBytes = 200 * 1024;

// An empty file gives an empty vector; nullopt means that it could not be opened. Binary mode
// keeps line ends untranslated, which Check's comparison of bytes depends on.
std::optional<Bytes> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    // The error can be ignored because a folder that is still missing makes the open below fail,
    // and the stream's state then returns false.
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// "Mesh/Test/Lamp" gives "Lamp"; a path without a slash is returned whole.
std::string LastName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One finished model: its path without the extension and its complete file. The mesh itself is not
// kept, only the two counts that Generate prints.
struct Built {
    std::string path;
    Bytes file;
    std::size_t vertices = 0;
    std::size_t submeshes = 0;
};

// Every model of every description, built in memory; false after reporting what stops it.
bool BuildAll(const std::vector<std::string>& descriptions, std::vector<Built>& out) {
    // Only remembers that something failed, so that one run reports the problems of all the
    // descriptions instead of stopping at the first.
    bool ok = true;
    for (const std::string& description : descriptions) {
        const auto text = ReadBytes(description);
        if (!text) {
            std::cerr << description << ": cannot be read\n";
            ok = false;
            continue;
        }
        std::string error;
        const auto models = ReadDescription(std::string(text->begin(), text->end()), error);
        if (!models) {
            std::cerr << description << ": " << error << "\n";
            ok = false;
            continue;
        }
        for (const Model& model : *models) {
            for (const std::string& fault : MeshFaults(model.mesh)) {
                std::cerr << model.path << ": " << fault << "\n";
                ok = false;
            }
            // Runs for a faulty mesh too, which lets its size be reported in the same run. Such a
            // model still lands in `out`, so callers must look at the result before using the
            // list.
            Built built{model.path, WriteGlb(model.mesh, LastName(model.path)), model.mesh.vertices.size(),
                        model.mesh.submeshes.size()};
            if (built.file.empty()) {
                std::cerr << model.path << ": tinygltf cannot write it\n";
                ok = false;
            } else if (built.file.size() > kMaxFileBytes) {
                std::cerr << model.path << ": " << built.file.size() << " bytes, more than 200 KB\n";
                ok = false;
            }
            out.push_back(std::move(built));
        }
    }
    return ok;
}

// A file that cannot be written does not stop the rest; it only turns the exit code into 1.
int Generate(const std::vector<Built>& models, const std::filesystem::path& root) {
    int failures = 0;
    for (const Built& model : models) {
        if (!WriteBytes(root / (model.path + ".glb"), model.file)) {
            std::cerr << "cannot write " << model.path << ".glb\n";
            ++failures;
            continue;
        }
        std::cout << model.path << ".glb: " << model.vertices << " vertices, " << model.submeshes << " submesh"
                  << (model.submeshes == 1 ? "" : "es") << ", " << model.file.size() << " bytes\n";
    }
    return failures == 0 ? 0 : 1;
}

// Changes nothing on disk. One file can collect several faults, and a single one makes the exit
// code 1.
int Check(const std::vector<Built>& models, const std::filesystem::path& root) {
    int faults = 0;
    const auto fault = [&](const std::string& file, const std::string& what) {
        std::cout << "FAULT " << file << ": " << what << "\n";
        ++faults;
    };
    for (const Built& model : models) {
        const std::string name = model.path + ".glb";
        const auto file = ReadBytes(root / name);
        if (!file) {
            fault(name, "missing");
            continue;
        }
        if (file->size() > kMaxFileBytes)
            fault(name, "larger than 200 KB");
        std::string error;
        const auto mesh = ReadGlb(*file, error);
        if (!mesh) {
            fault(name, error);
        } else {
            for (const std::string& what : MeshFaults(*mesh))
                fault(name, what);
        }
        // Comparing bytes works because WriteGlb gives the same bytes for the same mesh. It
        // catches a file that is sound in itself but was built from an older description.
        if (*file != model.file)
            fault(name, "differs from a fresh build: regenerate the meshes");
    }
    std::cout << (faults == 0 ? "all meshes present and valid\n" : "mesh check failed\n");
    return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Builds the game's meshes from model descriptions, as binary glTF files."};
    std::string root = "assets";
    // Used when no description is named on the command line. Like "assets", it is a relative path,
    // so the defaults depend on the folder the tool is started from.
    std::vector<std::string> descriptions = {"tools/meshgen/meshes.json"};
    bool check = false;
    app.add_option("--out", root, "the assets root; a model \"Mesh/Cube\" goes to <root>/Mesh/Cube.glb");
    app.add_flag("--check", check, "compare the files with a fresh build instead of writing them");
    app.add_option("descriptions", descriptions, "model description files (JSON)");
    // Returns from main by itself on a bad argument or after printing the help.
    CLI11_PARSE(app, argc, argv);

    std::vector<Built> models;
    // Both modes need a complete build first. With any fault in it nothing is written, so the
    // files under the root stay as they were.
    if (!BuildAll(descriptions, models))
        return 1;
    return check ? Check(models, root) : Generate(models, root);
}
