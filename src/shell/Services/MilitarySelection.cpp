/*
 * Routes the shell's selection queries to one replaceable implementation held in a singleton.
 */
#include "shell/Services/MilitarySelection.h"

#include "framework/Singleton.h"

namespace {

// Holds the installed implementation; reset with the other managers.
class InstalledMilitarySelection : public Singleton<InstalledMilitarySelection> {
    friend class Singleton<InstalledMilitarySelection>;
    // Starts with the null one, so Instance() can dereference without a check.
    InstalledMilitarySelection() : m_selection(std::make_shared<MilitarySelection>()) {}

  public:
    std::shared_ptr<MilitarySelection> m_selection;
};

}  // namespace

MilitarySelection& MilitarySelection::Instance() {
    return *InstalledMilitarySelection::Instance().m_selection;
}

void MilitarySelection::Install(std::shared_ptr<MilitarySelection> selection) {
    // The slot drops its share of the earlier implementation here, so a reference kept from
    // Instance() may dangle.
    InstalledMilitarySelection::Instance().m_selection =
        selection ? std::move(selection) : std::make_shared<MilitarySelection>();
}
