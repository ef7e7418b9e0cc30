#pragma once
// Loads the fifteen game tables once at start, in their fixed order, through the table loaders.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/Singleton.h"
#include "gamedata/tables/NrTableBase.h"

namespace fen {
class Resources;
}

class DataTableManager : public Singleton<DataTableManager> {
    friend class Singleton<DataTableManager>;
    DataTableManager() = default;

  public:
    // The bytes of a table's resource, shared with whoever holds them (an asset, a source's own copy) so a load
    // reads them without copying; none when the resource is missing. A text given as a string is held here.
    class SourceText {
      public:
        SourceText() = default;
        SourceText(std::nullopt_t) {}                // NOLINT(google-explicit-constructor)
        SourceText(std::optional<std::string> text)  // NOLINT(google-explicit-constructor)
            : m_bytes(text ? std::make_shared<const std::string>(std::move(*text)) : nullptr) {}
        SourceText(std::string text)  // NOLINT(google-explicit-constructor)
            : m_bytes(std::make_shared<const std::string>(std::move(text))) {}
        SourceText(std::shared_ptr<const std::string> bytes)  // NOLINT(google-explicit-constructor)
            : m_bytes(std::move(bytes)) {}

        explicit operator bool() const { return m_bytes != nullptr; }
        // A copy of the text, for a caller that wants one of its own.
        operator std::optional<std::string>() const {  // NOLINT(google-explicit-constructor)
            return m_bytes ? std::optional<std::string>(*m_bytes) : std::nullopt;
        }
        // The text, as an optional's value would be; only when there is one.
        const std::string& operator*() const { return *m_bytes; }
        const std::string* operator->() const { return m_bytes.get(); }
        const std::shared_ptr<const std::string>& Bytes() const { return m_bytes; }

      private:
        std::shared_ptr<const std::string> m_bytes;
    };
    // The text of a resource path (such as "gamedata/table_text"), or nothing when the resource is missing.
    using TextSource = std::function<SourceText(const std::string& resourcePath)>;

    // The fifteen resource names, in load order.
    static const std::vector<std::string>& TableNames();
    // Their resource paths ("gamedata/table_text"), in load order, for reading the texts ahead.
    static const std::vector<std::string>& ResourcePaths();

    // Loads every table in order. A table whose text cannot be parsed, or which has no "[Table]" section, is
    // logged and skipped. A table that breaks a rule that ends the load (missing resource, bad enumeration name,
    // malformed list number, repeated two-level key) stops the load: the error naming table, line and reason is
    // logged, kept in LastError(), and the result is false.
    bool LoadTable();
    // Start-up: the tables are parsed in order on a thread of their own while the boot goes on, each into a
    // manager of its own with the lines it writes kept. `read` gives a text on that thread; or the texts are the
    // files of `resources`, found on that thread (so the parse ahead must be taken or dropped before they end).
    // Any parse ahead not yet taken is dropped first.
    static void ParseAhead(TextSource read);
    static void ParseAhead(const fen::Resources& resources);
    // LoadTable for start-up: takes the parse ahead (waiting for it), then in table order reads each text as
    // LoadTable does; a table parsed ahead from the same text, into a manager the process does not have yet, gets
    // its lines written and its manager put in place, any other is parsed here. The log, the managers and the
    // result are those of LoadTable. Without a parse ahead it is LoadTable.
    bool LoadTableParsedAhead();
    // Ends a parse ahead not taken: its thread is joined and nothing it made is left.
    static void DropParseAhead();
    // Loads one table; true when its text was read and its "[Table]" section found. Raises TableLoadError.
    bool LoadTableData(NrTableBase* dataTable);

    // The message of the error that stopped the last LoadTable; empty when none did.
    const std::string& LastError() const { return m_strLastError; }

    // Where table texts come from; without a source, the text resources of the engine.
    void SetTextSource(TextSource source) { m_TextSource = std::move(source); }

  private:
    // Loads one table through `reader`, which is disposed of afterwards and may be used again.
    bool LoadTableData(NrTableBase* dataTable, TsLibs::TsDataReader& reader);
    // The part of a load after its text is read.
    static bool ParseText(NrTableBase* dataTable, const SourceText& text, TsLibs::TsDataReader& reader);
    // Logs and keeps the error that stops the load of `loader`, while it is being handled; false when the
    // exception is not one that does.
    bool KeepError(const NrTableBase& loader);

    SourceText LoadText(const std::string& resourcePath) const;

    TextSource m_TextSource;
    std::string m_strLastError;
};
