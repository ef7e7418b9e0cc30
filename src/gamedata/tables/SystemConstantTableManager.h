#pragma once
// Table_SystemConstant: five values by row position.

#include <cstdint>
#include <string>

#include "framework/Singleton.h"
#include "gamedata/tables/NrTableBase.h"

class SystemConstantData : public NrTableData {
  public:
    // Does nothing: the constants are keyed by position.
    void SetData(const Row& row) override;
    // Stores column 1 into the constant of position `iIndex`; a KING_BASE_HERO_COUNT that is not an integer
    // raises TableLoadError.
    void SetData(const Row& row, int iIndex) override;
};

class TableSystemConstant : public NrTableBase {
  public:
    using NrTableBase::NrTableBase;
    bool ParseDataFromNDT(TsLibs::TsDataReader& dr) override;
    // Each row stores straight into the process's constants.
    bool CanStage() const override { return false; }
};

class SystemConstantTableManager : public Singleton<SystemConstantTableManager> {
    friend class Singleton<SystemConstantTableManager>;
    SystemConstantTableManager() = default;

  public:
    std::string UPDATE_APP_ANDROID;
    std::string UPDATE_APP_IOS;
    std::string REVIEW_APP_ANDROID;
    std::string REVIEW_APP_IOS;
    std::int32_t KING_BASE_HERO_COUNT = 0;
};
