/*
 * Receives the trigger's stay callback and ignores the other component.
 */
#include "extras/devtests/TestOnTriggerStay.h"

void TestOnTriggerStay::OnTriggerStay(fen::Component& other) {
    (void)other;
}
