/*
 * Records the open database together with its generation, which IsBound() later compares.
 */
#include "gamedata/savedb/LocalDBBase.h"

void LocalDBBase::BindDatabase() {
    m_dbManager = LocalDatabase::Current();
    m_boundGeneration = LocalDatabase::Generation();
    if (m_dbManager == nullptr) {
        throw std::runtime_error("the save database is not open");
    }
}
