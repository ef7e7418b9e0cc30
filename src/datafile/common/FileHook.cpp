/*
 * Maps file names to their hashed form and turns container bytes into their plain content.
 * HashedPath keeps the directory and replaces the last part through HashedFileName, which hashes a
 * lower-cased ASCII form. Unscramble first asks IsContainer, which passes on to IsContainerHeader,
 * and only bytes recognised there reach the decryption.
 */
#include "datafile/common/FileHook.h"

#include <algorithm>
#include <filesystem>

#include "datafile/common/TextUtil.h"
#include "datafile/nlib/NEncrypt.h"
#include "datafile/nlib/NEncryptConstants.h"
#include "platform/core/Log.h"
#include "platform/runtime/Md5.h"

namespace DataFile {

// The result is a view into `path` and lives no longer than it. "data/a.txt" gives "a.txt", and
// "data/" gives an empty view.
std::string_view FileNamePart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string HashedFileName(std::string_view name) {
    if (name.empty()) {
        return "";
    }
    const std::string lower = ToLower(FileNamePart(name));
    std::string ascii;
    ascii.reserve(lower.size());
    std::size_t pos = 0;
    bool replaced = false;
    while (pos < lower.size()) {
        // DecodeUtf8At moves `pos` on, so one character of several bytes becomes a single "?".
        const char32_t c = DecodeUtf8At(lower, pos);
        if (c < 0x80) {
            ascii.push_back(static_cast<char>(c));
        } else {
            ascii.push_back('?');
            replaced = true;
        }
    }
    if (replaced) {
        // Every name outside ASCII that differs only in those characters hashes alike.
        fen::Log::Warning("WARNING, GetMD5(), file name is not ASCII : " + std::string(name));
    }
    return fen::Md5Hex(ascii);
}

std::string AbsolutePath(std::string_view name) {
    const std::filesystem::path path{std::string(name)};
    if (path.is_absolute()) {
        return path.string();
    }
    // The overload with an error code reports a failure without throwing a filesystem error; the
    // path then comes back as it was given.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path.string() : absolute.string();
}

// For a path that ends in "/" the file-name part is empty, so nothing is hashed and the directory
// itself comes back.
std::string HashedPath(const std::string& absolutePath) {
    const std::filesystem::path path(absolutePath);
    return (path.parent_path() / HashedFileName(FileNamePart(absolutePath))).string();
}

bool IsContainerHeader(std::string_view head, std::uint64_t totalLength) {
    if (head.size() < 24 || totalLength < 24) {
        return false;
    }
    // The header alone decides; the size check compares its data size with the whole length.
    auto buffer = std::make_shared<NLibCs::NEncrypt::Bytes>(head.begin(), head.begin() + 24);
    NLibCs::NEncrypt::enc_args args(NLibCs::NEncrypt::enc_type::ENC_DEFAULT, buffer, 24, nullptr, false);
    // The buffer holds just the header, so the real length is passed separately. It is capped
    // because a plain cast would wrap: 5368709120 bytes would become 1073741824.
    args.uiSrcFileSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(totalLength, 0xFFFFFFFFu));
    return NLibCs::NEncrypt::_Default().IsForwarded(args);
}

bool IsContainer(std::string_view bytes) {
    // substr shortens itself for fewer than 24 bytes, and the length check then rejects them.
    return IsContainerHeader(bytes.substr(0, 24), bytes.size());
}

std::string Unscramble(std::string bytes) {
    if (!IsContainer(bytes)) {
        return bytes;
    }
    auto buffer = std::make_shared<NLibCs::NEncrypt::Bytes>(bytes.begin(), bytes.end());
    const auto size = static_cast<std::uint32_t>(buffer->size());
    NLibCs::NEncrypt::enc_args args(NLibCs::NEncrypt::enc_type::ENC_DEFAULT, buffer, size, nullptr, false);
    args.uiSrcFileSize = size;
    // Success needs both a true result and an output buffer, since the buffer is dereferenced
    // below.
    if (!NLibCs::NEncrypt::Decrypt(args, NLibCs::NEncryptConstants::kRandomKeySentinel) || !args.pOutBuf) {
        throw UnscrambleError("the container could not be unscrambled");
    }
    return std::string(args.pOutBuf->begin(), args.pOutBuf->end());
}

}  // namespace DataFile
