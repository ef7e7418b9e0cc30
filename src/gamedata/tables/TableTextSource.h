#pragma once
// A table text source over a folder of assets: resource paths match relative file paths without their
// extension, in any letter case ("gamedata/table_text" finds GameData/table_text.txt).

#include <filesystem>

#include "gamedata/tables/DataTableManager.h"

// The .txt files below `assetsRoot`, indexed once.
DataTableManager::TextSource MakeDirectoryTextSource(const std::filesystem::path& assetsRoot);
