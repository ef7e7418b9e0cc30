/*
 * Fetches a whole text from a file or an engine text asset into the caller's string, which is
 * emptied first so that a failed load leaves no earlier text behind.
 */
#include "datafile/nlib/ContextLoader.h"

#include "datafile/common/Streams.h"
#include "datafile/common/TextCodec.h"
#include "platform/resources/Resources.h"
#include "platform/resources/TextAsset.h"

namespace NLibCs {

bool ContextLoader::AtFile::Load(std::string_view path, std::string* context) {
    context->clear();
    if (path.empty()) {
        return false;
    }
    // Exceptions derived from std::exception, from reading or decoding alike, end as a plain false
    // here.
    try {
        *context = DataFile::DecodeText(DataFile::ReadFileBytes(std::string(path)), DataFile::kDefaultEncoding, true);
        return true;
    } catch (const std::exception&) {
        context->clear();
        return false;
    }
}

bool ContextLoader::AtEngineResource::Load(std::string_view path, std::string* context) {
    context->clear();
    fen::Resources* resources = fen::Resources::Get();
    // Look first, so a missing resource is a plain false and no log line.
    if (resources == nullptr || path.empty() || !resources->FindFile(path, {".txt"}).has_value()) {
        return false;
    }
    const auto text = resources->LoadAsset<fen::TextAsset>(path);
    // A file that was found can still fail to load as a text asset, so the result is tested too.
    if (!text) {
        return false;
    }
    *context = std::string(text->Text());
    return true;
}

}  // namespace NLibCs
