#pragma once
// The device's key-value preferences: 32-bit integers, 32-bit floats and texts under text keys, kept in one file
// of the data folder and written through on every change, so nothing needs flushing.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace fen {

class PreferenceStore {
  public:
    static constexpr const char* FileName = "prefs.txt";
    // Damaged files are kept as prefs.bad.1 to prefs.bad.5, numbered in the order they were kept.
    static constexpr const char* DamagedFileName = "prefs.bad";
    static constexpr int MaxDamagedCopies = 5;

    // A store kept in memory only (nothing survives the process).
    PreferenceStore();
    // Loads the store of the folder. A missing file is a first start: empty, nothing logged. A damaged file
    // gives an empty store and one error line, which says whether and where a copy of it was kept: the next
    // free number, the same damage met again only once, the oldest of five dropped first. The next change
    // replaces the damaged file.
    explicit PreferenceStore(std::filesystem::path folder);

    // The kept copy with the number (1 is the oldest).
    static std::filesystem::path DamagedCopyPath(const std::filesystem::path& folder, int number);

    // The stored value, or `fallback` when the key is missing or holds another type.
    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;

    // Stores the value (replacing one of any type) and writes the file atomically before returning. A failed
    // write is logged once until a write succeeds; the value is kept in memory either way.
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    // Removes the key (and writes the file) when present.
    void DeleteKey(std::string_view key);

    // The file, or empty for a store in memory only.
    const std::filesystem::path& FilePath() const { return m_path; }

    // Called after every write of a store with a file: the key changed, whether the file took it, and why not. The
    // game tells the player through it; null by default.
    using WriteObserver = std::function<void(std::string_view key, bool stored, const std::string& error)>;
    static void SetWriteObserver(WriteObserver observer);

    // Counts the changes to the values of every store in this process, a store made or loaded included: what was
    // worked out from a store's values is still current while it is unchanged.
    static std::uint64_t ChangeCount() { return s_changes; }

    // The process's store: in memory only until OpenShared names the data folder.
    static PreferenceStore& Shared();
    // Makes the store of the data folder the process's store.
    static void OpenShared(const std::filesystem::path& folder);

  private:
    using Value = std::variant<std::int32_t, float, std::string>;

    void Set(std::string_view key, Value value);
    void Load();
    // Removes the temporary files a write killed midway left beside the file (the atomic write's own pattern).
    void RemoveLeftovers() const;
    // Keeps the damaged bytes beside the file; says what was kept, for the error line.
    std::string KeepDamagedCopy(const std::string& bytes) const;
    void Save(std::string_view key);

    std::filesystem::path m_path;
    std::map<std::string, Value, std::less<>> m_values;
    bool m_writeFailureLogged = false;
    static inline std::uint64_t s_changes = 0;
};

}  // namespace fen
