#pragma once
// Table_Tutorial: the pages of the help popup, numbered from 1.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/Singleton.h"
#include "gamedata/tables/KeyedRows.h"
#include "gamedata/tables/NrTableBase.h"

class TableTutorialData : public NrTableData {
  public:
    std::int32_t iIdx = 0;
    RowText strKingSpriteName;
    RowText strTitleIconName;
    std::int32_t iIconSizeX = 0;
    std::int32_t iIconSizeY = 0;
    std::int32_t iTitleTxtIdx = -1;
    std::int32_t iCommentTxtIdx = -1;

    void SetData(const Row& row) override;
};

class TableTutorial : public NrTableBase {
  public:
    using NrTableBase::NrTableBase;
    bool ParseDataFromNDT(TsLibs::TsDataReader& dr) override;
};

class TableTutorialManager : public Singleton<TableTutorialManager> {
    friend class Singleton<TableTutorialManager>;
    friend class NrTableBase;
    TableTutorialManager() = default;

  public:
    // Adds a new page; a repeated page number keeps the first row and is logged. Null is ignored.
    void SetData(std::unique_ptr<TableTutorialData> data);
    // The page, or null.
    const TableTutorialData* GetData(std::int32_t iIdx) const;
    // The number of pages.
    int GetMaxCount() const { return static_cast<int>(m_TutorialDataDic.Count()); }

    // Every row by page, in file order (the content check walks them).
    const KeyedRowStore<std::int32_t, TableTutorialData>& Rows() const { return m_TutorialDataDic; }

  private:
    KeyedRowStore<std::int32_t, TableTutorialData> m_TutorialDataDic;
};
