#pragma once
// The developers' database test: it exercises the object layer on a database file of its own, never the save.

#include <cstdint>
#include <string>
#include <string_view>

#include "extras/devtests/DevTestBehaviour.h"
#include "platform/storage/SqliteTable.h"

// The row of the database test's own table.
struct DBKingInfo {
    std::int32_t Level = 0;
    std::int32_t HP = 0;
    static const fen::TableDescriptor<DBKingInfo>& Describe();
};

class TestDB : public DevTestBehaviour {
  public:
    static constexpr std::string_view kFileName = "TestDB.db";

    std::string TypeName() const override { return "TestDB"; }
    void RunDatabaseTest();

  protected:
    void Awake() override;
};
