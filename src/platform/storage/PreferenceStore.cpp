/*
 * Holds typed values in a map and mirrors that map to one checksummed text file. A store given a
 * folder clears leftover temporaries, then Load passes the file through Decode, which accepts it
 * whole or not at all; rejected bytes go to KeepDamagedCopy. Setters and DeleteKey change the map
 * first, then Save encodes the entire map, replaces the file and calls the observer. The shared
 * store and the observer live in function-local slots registered for reset with ProcessState.
 * There is no locking, so callers on several threads must take turns.
 */
#include "platform/storage/PreferenceStore.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/Md5.h"
#include "platform/runtime/Parse.h"
#include "platform/runtime/Text.h"

namespace fen {
namespace {

// File layout, one record per line:
//   FENPREFS 1
//   <type>\t<key>\t<value>      type i (int), f (float), s (text); key and texts escaped
//   end\t<record count>\t<MD5 of every byte before this line>
// so that truncation, garbling and hand edits are all detected.
constexpr std::string_view kHeader = "FENPREFS 1\n";

// The conversion's error code is not checked because the buffer has room to spare: the longest
// 32-bit integer, -2147483648, takes 11 characters, and a shortest-form float fits easily too.
// Check the size again before using a wider type.
template <class T>
std::string ExactText(T value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);  // shortest round-trip form
    return std::string(buffer, result.ptr);
}

// Splits at tabs and keeps empty fields, so n tabs give n + 1 fields and an empty line gives one
// empty field. The views point into the caller's bytes and must not outlive them.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

using Values = std::map<std::string, std::variant<std::int32_t, float, std::string>, std::less<>>;

// Reads the file's records; describes the damage in `reason` and gives nothing when the file is damaged.
std::optional<Values> Decode(std::string_view bytes, std::string& reason) {
    if (!bytes.starts_with(kHeader)) {
        reason = "unknown header";
        return std::nullopt;
    }
    if (bytes.empty() || bytes.back() != '\n') {
        reason = "truncated";
        return std::nullopt;
    }
    // The search starts before the final newline, so it finds the one that ends the line above the
    // trailer. With the 11-byte header alone it finds nothing, npos + 1 wraps to 0, and the header
    // itself fails the trailer test below.
    const std::size_t trailerStart = bytes.rfind('\n', bytes.size() - 2) + 1;
    const auto trailer = Fields(bytes.substr(trailerStart, bytes.size() - 1 - trailerStart));
    if (trailer.size() != 3 || trailer[0] != "end") {
        reason = "truncated";
        return std::nullopt;
    }
    // The body keeps its last newline, because Encode hashes exactly these bytes. That newline
    // also means the find in the record loop cannot miss.
    const std::string_view body = bytes.substr(0, trailerStart);
    if (Md5Hex(body) != trailer[2]) {
        reason = "checksum mismatch";
        return std::nullopt;
    }
    Values values;
    std::size_t at = kHeader.size();
    std::size_t records = 0;
    while (at < body.size()) {
        const std::size_t end = body.find('\n', at);
        const auto fields = Fields(body.substr(at, end - at));
        at = end + 1;
        // A line without exactly three fields counts as having no key. This relies on EscapeField
        // leaving no raw tab or newline in a key or text.
        const auto key = fields.size() == 3 ? UnescapeField(fields[1]) : std::nullopt;
        if (!key || values.contains(*key)) {
            reason = "bad record";
            return std::nullopt;
        }
        std::optional<Values::mapped_type> value;
        if (fields[0] == "i") {
            if (auto v = ParseExact<std::int32_t>(fields[2])) {
                value = *v;
            }
        } else if (fields[0] == "f") {
            if (auto v = ParseExact<float>(fields[2])) {
                value = *v;
            }
        } else if (fields[0] == "s") {
            if (auto v = UnescapeField(fields[2])) {
                value = std::move(*v);
            }
        }
        // An unknown type letter ends here as well as an unparsable value. One bad record rejects
        // the whole file, so a partly read map never reaches the store.
        if (!value) {
            reason = "bad record";
            return std::nullopt;
        }
        values.emplace(std::move(*key), std::move(*value));
        ++records;
    }
    // The checksum does not cover the trailer, so the count is checked separately. A count that
    // does not parse is an empty optional, which equals no number and is rejected too.
    if (ParseExact<std::size_t>(trailer[1]) != records) {
        reason = "record count mismatch";
        return std::nullopt;
    }
    return values;
}

// The map is sorted by key, so equal contents give equal bytes. A single integer 7 under "volume"
// becomes the header, "i\tvolume\t7" and a trailer starting "end\t1\t".
std::string Encode(const Values& values) {
    std::string body(kHeader);
    for (const auto& [key, value] : values) {
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            body += "i\t" + EscapeField(key) + "\t" + ExactText(*i) + "\n";
        } else if (const auto* f = std::get_if<float>(&value)) {
            body += "f\t" + EscapeField(key) + "\t" + ExactText(*f) + "\n";
        } else {
            body += "s\t" + EscapeField(key) + "\t" + EscapeField(std::get<std::string>(value)) + "\n";
        }
    }
    return body + "end\t" + std::to_string(values.size()) + "\t" + Md5Hex(body) + "\n";
}

// The holder is allocated once and never deleted, so no static destructor ends the store at exit;
// the reset empties it instead. The callback calls SharedSlot again, so it must not run during
// registration, while the static is still being initialised.
std::unique_ptr<PreferenceStore>& SharedSlot() {
    static auto* slot = [] {
        ProcessState::RegisterReset("PreferenceStore", [] { SharedSlot().reset(); });
        return new std::unique_ptr<PreferenceStore>();
    }();
    return *slot;
}

PreferenceStore::WriteObserver& ObserverSlot() {
    static auto* slot = [] {
        ProcessState::RegisterReset("PreferenceStoreObserver", [] { ObserverSlot() = nullptr; });
        return new PreferenceStore::WriteObserver();
    }();
    return *slot;
}

}  // namespace

// The path stays empty, which is how Save knows there is nothing to write.
PreferenceStore::PreferenceStore() {
    ++s_changes;
}

PreferenceStore::PreferenceStore(std::filesystem::path folder) : m_path(std::move(folder) / FileName) {
    ++s_changes;
    RemoveLeftovers();
    Load();
}

// Matches by name alone: "prefs.txt." plus six letters or digits, as in prefs.txt.aB3x9Z. Nothing
// else in the folder may use that form, or it is deleted at the next start.
void PreferenceStore::RemoveLeftovers() const {
    // WriteFileAtomic's temporary: the file's name, a point and six characters from mkstemp.
    const std::string prefix = m_path.filename().string() + ".";
    std::error_code ec;
    std::filesystem::directory_iterator it(m_path.parent_path(), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) {
            continue;
        }
        const std::string_view tail = std::string_view(name).substr(prefix.size());
        const bool temporary = std::all_of(tail.begin(), tail.end(), [](unsigned char c) { return std::isalnum(c); });
        // Separate error codes keep a failure on one entry from ending the loop, which stops on
        // ec.
        std::error_code kind;
        if (temporary && it->is_regular_file(kind)) {
            std::error_code removed;
            std::filesystem::remove(it->path(), removed);
        }
    }
}

void PreferenceStore::Load() {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(m_path, ec);
    if (!std::filesystem::exists(status)) {
        return;  // first start
    }
    const bool isFile = std::filesystem::is_regular_file(status);
    const auto bytes = isFile ? ReadWholeFile(m_path) : std::nullopt;
    // Preset for the cases where Decode is not reached; Decode overwrites it when it rejects the
    // bytes.
    std::string reason = isFile ? "unreadable" : "not a file";
    std::optional<Values> values = bytes ? Decode(*bytes, reason) : std::nullopt;
    if (values) {
        m_values = std::move(*values);
        return;
    }
    std::string kept;
    if (!isFile) {
        kept = "it is not a file and was not copied";
    } else if (!bytes) {
        kept = "it could not be read, so no copy was made";
    } else {
        kept = KeepDamagedCopy(*bytes);
    }
    Log::Platform(LogLevel::Error,
                  "preferences " + m_path.string() + " are damaged (" + reason + "); using defaults, " + kept);
}

std::filesystem::path PreferenceStore::DamagedCopyPath(const std::filesystem::path& folder, int number) {
    return folder / (std::string(DamagedFileName) + "." + std::to_string(number));
}

std::string PreferenceStore::KeepDamagedCopy(const std::string& bytes) const {
    const std::filesystem::path folder = m_path.parent_path();
    std::error_code ec;
    auto present = [&ec](const std::filesystem::path& path) {
        // Looks at the entry itself, so a dangling link still occupies its number.
        return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
    };
    // The highest number in use decides, not the first gap: with copies 1 and 3 present, the next
    // is 4.
    int newest = 0;
    for (int number = 1; number <= MaxDamagedCopies; ++number) {
        if (present(DamagedCopyPath(folder, number))) {
            newest = number;
        }
    }
    // The same damage met again (no setting changed since) is kept once, so it never pushes out an older copy.
    if (newest > 0 && ReadWholeFile(DamagedCopyPath(folder, newest)) == bytes) {
        // Only the newest copy is compared, and one that cannot be read counts as different.
        return "the file was already kept as " + DamagedCopyPath(folder, newest).string();
    }
    if (newest == MaxDamagedCopies) {
        // Full: the oldest copy goes, the others move down one number.
        std::filesystem::remove(DamagedCopyPath(folder, 1), ec);
        // Goes upwards so that each copy moves into the number just vacated: 2 to 1, then 3 to 2,
        // up to 5 to 4. A rename replaces its target, so the loop stops at the first error rather
        // than overwrite a copy that stayed in place.
        for (int number = 2; !ec && number <= MaxDamagedCopies; ++number) {
            if (present(DamagedCopyPath(folder, number))) {
                std::filesystem::rename(DamagedCopyPath(folder, number), DamagedCopyPath(folder, number - 1), ec);
            }
        }
        if (ec) {
            return "the file could not be kept (making room among the kept copies: " + ec.message() + ")";
        }
        // Makes the new copy number 5.
        newest = MaxDamagedCopies - 1;
    }
    const std::filesystem::path copy = DamagedCopyPath(folder, newest + 1);
    // A plain copy: the kept file only has to exist, not to survive a crash in the middle.
    if (!std::filesystem::copy_file(m_path, copy, std::filesystem::copy_options::none, ec)) {
        return "the file could not be kept as " + copy.string() + " (" + ec.message() + ")";
    }
    return "the file is kept as " + copy.string();
}

void PreferenceStore::Save(std::string_view key) {
    if (m_path.empty()) {
        return;
    }
    std::string error;
    const bool stored = WriteFileAtomic(m_path, Encode(m_values), &error);
    if (stored) {
        m_writeFailureLogged = false;
    } else if (!m_writeFailureLogged) {
        m_writeFailureLogged = true;
        Log::Platform(LogLevel::Error, "preferences not saved: " + error);
    }
    // Runs inside the setter, after the map has changed. An observer that sets a preference
    // re-enters Save, and one must not replace itself while running, since this refers to the
    // slot's own function.
    if (const WriteObserver& observer = ObserverSlot()) {
        observer(key, stored, error);
    }
}

void PreferenceStore::SetWriteObserver(WriteObserver observer) {
    ObserverSlot() = std::move(observer);
}

// Nothing is converted between types: an integer 3 read through GetFloat gives the fallback, not
// 3.0.
std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t fallback) const {
    const auto found = m_values.find(key);
    const auto* value = found == m_values.end() ? nullptr : std::get_if<std::int32_t>(&found->second);
    return value != nullptr ? *value : fallback;
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
    const auto found = m_values.find(key);
    const auto* value = found == m_values.end() ? nullptr : std::get_if<float>(&found->second);
    return value != nullptr ? *value : fallback;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
    const auto found = m_values.find(key);
    const auto* value = found == m_values.end() ? nullptr : std::get_if<std::string>(&found->second);
    return value != nullptr ? *value : std::string(fallback);
}

// Storing an equal value still raises the change count and rewrites the file. The map must be
// updated before Save, which encodes what it finds there.
void PreferenceStore::Set(std::string_view key, Value value) {
    ++s_changes;
    const auto found = m_values.find(key);
    if (found != m_values.end()) {
        found->second = std::move(value);
    } else {
        m_values.emplace(std::string(key), std::move(value));
    }
    Save(key);
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    Set(key, value);
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    // The explicit string is needed because a string_view does not convert implicitly to the
    // variant's text type.
    Set(key, std::string(value));
}

// True for a value of any type, so a typed getter may still return its fallback for this key.
bool PreferenceStore::HasKey(std::string_view key) const {
    return m_values.find(key) != m_values.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    const auto found = m_values.find(key);
    // A missing key leaves the change count, the file and the observer untouched.
    if (found == m_values.end()) {
        return;
    }
    ++s_changes;
    m_values.erase(found);
    Save(key);
}

PreferenceStore& PreferenceStore::Shared() {
    auto& slot = SharedSlot();
    if (!slot) {
        slot = std::make_unique<PreferenceStore>();
    }
    return *slot;
}

// The new store is fully loaded before it replaces the old one. Values set in an earlier
// memory-only store are not carried over, and references obtained from Shared before this call
// dangle afterwards.
void PreferenceStore::OpenShared(const std::filesystem::path& folder) {
    SharedSlot() = std::make_unique<PreferenceStore>(folder);
}

}  // namespace fen
