/*
 * Keeps two hand-written lists of the test behaviours: the names given out to callers, and the
 * registrations that tie each name to its type in the component registry. Neither is built from
 * the other, so a new behaviour needs an entry in both.
 */
#include "extras/devtests/DevTests.h"

#include "extras/devtests/TestAdvertise.h"
#include "extras/devtests/TestAni.h"
#include "extras/devtests/TestCam.h"
#include "extras/devtests/TestClearStage.h"
#include "extras/devtests/TestDB.h"
#include "extras/devtests/TestMaterial.h"
#include "extras/devtests/TestOnTriggerStay.h"
#include "extras/devtests/TestParabola.h"
#include "extras/devtests/TestPark.h"
#include "extras/devtests/TestTouchMove.h"
#include "extras/devtests/TestWave.h"
#include "platform/resources/ComponentRegistry.h"

namespace extras {

// Built on the first call and kept from then on, so callers may hold on to the returned reference.
const std::vector<std::string>& DevTestNames() {
    static const std::vector<std::string> names = {
        "TestAdvertise",     "TestAni",      "TestCam",  "TestClearStage", "TestDB",  "TestMaterial",
        "TestOnTriggerStay", "TestParabola", "TestPark", "TestTouchMove",  "TestWave"};
    return names;
}

// Each string equals the TypeName() its class returns. The two are spelled out separately, so a
// rename has to change both, and the list above as well.
void RegisterDevTestComponents() {
    fen::ComponentRegistry::Register<TestAdvertise>("TestAdvertise");
    fen::ComponentRegistry::Register<TestAni>("TestAni");
    fen::ComponentRegistry::Register<TestCam>("TestCam");
    fen::ComponentRegistry::Register<TestClearStage>("TestClearStage");
    fen::ComponentRegistry::Register<TestDB>("TestDB");
    fen::ComponentRegistry::Register<TestMaterial>("TestMaterial");
    fen::ComponentRegistry::Register<TestOnTriggerStay>("TestOnTriggerStay");
    fen::ComponentRegistry::Register<TestParabola>("TestParabola");
    fen::ComponentRegistry::Register<TestPark>("TestPark");
    fen::ComponentRegistry::Register<TestTouchMove>("TestTouchMove");
    fen::ComponentRegistry::Register<TestWave>("TestWave");
}

}  // namespace extras
