#pragma once
// Loads the fifteen game tables once at start, in their fixed order, through the table loaders.

#include <functional>
#include <optional>
#include <string>

#include "framework/Singleton.h"
#include "gamedata/tables/NrTableBase.h"

class DataTableManager : public Singleton<DataTableManager> {
    friend class Singleton<DataTableManager>;
    DataTableManager() = default;

  public:
    // The text of a resource path (such as "gamedata/table_text"), or nothing when the resource is missing.
    using TextSource = std::function<std::optional<std::string>(const std::string& resourcePath)>;

    // The fifteen resource names, in load order.
    static const std::vector<std::string>& TableNames();

    // Loads every table in order. A table whose text cannot be parsed, or which has no "[Table]" section, is
    // logged and skipped. A table that breaks a rule that ends the load (missing resource, bad enumeration name,
    // malformed list number, repeated two-level key) stops the load: the error naming table, line and reason is
    // logged, kept in LastError(), and the result is false.
    bool LoadTable();
    // Loads one table; true when its text was read and its "[Table]" section found. Raises TableLoadError.
    bool LoadTableData(NrTableBase* dataTable);

    // The message of the error that stopped the last LoadTable; empty when none did.
    const std::string& LastError() const { return m_strLastError; }

    // Where table texts come from; without a source, the text resources of the engine.
    void SetTextSource(TextSource source) { m_TextSource = std::move(source); }

  private:
    std::optional<std::string> LoadText(const std::string& resourcePath) const;

    TextSource m_TextSource;
    std::string m_strLastError;
};
