/*
 * Edits a list held jointly with the caller, so a change made here is seen at once by whoever else
 * holds that list.
 */
#include "ui/scrollgrid/DataManager.h"

#include <string>

#include "platform/core/Log.h"

namespace ScrollGrid {

DataManager::DataManager(std::shared_ptr<GridDataList> dataList)
    : _dataList(dataList ? std::move(dataList) : std::make_shared<GridDataList>()) {}

void DataManager::InsertRange(std::int32_t idx, const GridDataList& additional) {
    if (additional.empty()) {
        return;
    }
    // An idx equal to the count is valid and appends.
    if (idx < 0 || idx > _TotalDataCount()) {
        fen::Log::Error("Index is Error. Data Count : " + std::to_string(_TotalDataCount()) +
                        ", Idx : " + std::to_string(idx));
        return;
    }
    _dataList->insert(_dataList->begin() + idx, additional.begin(), additional.end());
}

void DataManager::RemoveRange(std::int32_t idx, std::int32_t count) {
    const std::int64_t total = _TotalDataCount();
    // Widened to 64 bits so that a huge count cannot overflow the sum. With 5 items, idx 3 and
    // count 2 give 4 and pass, while count 3 gives 5 and is refused. An empty list is refused even
    // for count 0.
    if (total > 0 && idx >= 0 && count >= 0 && static_cast<std::int64_t>(idx) + count - 1 < total) {
        fen::Log::Information("RemoveRange PrevDataCount : " + std::to_string(total));
        _dataList->erase(_dataList->begin() + idx, _dataList->begin() + idx + count);
        fen::Log::Information("RemoveRange PostDataCount : " + std::to_string(_TotalDataCount()));
        return;
    }
    fen::Log::Error("Index is Error. Data idx Exceed : " + std::to_string(total) + ", Idx : " + std::to_string(idx) +
                    ", count : " + std::to_string(count));
}

}  // namespace ScrollGrid
