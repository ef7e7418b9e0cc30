#pragma once
// Small pieces the soldier slot panel and its popups share: children looked up with one error line when missing,
// and the texts of a soldier row.

#include <string>
#include <string_view>

namespace fen {
class GameObject;
class Transform;
}  // namespace fen
class TableSoldierData;

namespace ui::solpanel {

// The child at path below root; when missing, one "ERROR, " line naming the screen and the path, and null.
fen::GameObject* FindLogged(fen::Transform& root, std::string_view path, std::string_view screen);
// The text of the text table in the current language.
std::string Text(int index);
// The price as the game shows it: thousands separated ("{0:n0}").
std::string Price(std::int64_t gold);
// Every "@count@" replaced by the price and every "@name@" by the name.
std::string FillCountAndName(std::string text, const std::string& count, const std::string& name);
// Label "LBTitle" = the row's name, sprite "SPPortrait" = its portrait, below the object; nothing for null.
void ShowNameAndPortrait(fen::GameObject* object, const TableSoldierData& row);

}  // namespace ui::solpanel
