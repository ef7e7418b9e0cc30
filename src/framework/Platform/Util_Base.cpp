/*
 * Implements the utilities that need the engine or the plug-in. Folder questions go to the current
 * engine, while the Android variant sends its text questions and toasts to a plug-in object
 * requested once, at construction. A missing engine or plug-in object leads to empty text or a
 * skipped call instead of an exception.
 */
#include "framework/Platform/Util_Base.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/AndroidBridge.h"

namespace PLATFORM {
namespace {

std::string DataPath() {
    fen::Engine* engine = fen::Engine::Current();
    return engine != nullptr ? engine->AssetsRoot().string() : std::string();
}

}  // namespace

std::string Util_Base::GetFileDir() {
    fen::Engine* engine = fen::Engine::Current();
    return engine != nullptr ? engine->GetApp().DataPath().string() : std::string();
}

// The initializer reads strUtilPackageName, which works because that member is declared before
// _UtilObject and so is built first.
Util_Aos::Util_Aos() : _UtilObject(fen::AndroidBridge::NewObject(strUtilPackageName)) {}

std::string Util_Aos::CallPlugin(const char* method) {
    if (!_UtilObject) {
        fen::Log::Information("JAVA ERROR : " + strUtilPackageName + " is Null");
        return {};
    }
    // A call that yields no value also becomes empty text, so callers cannot tell it from an empty
    // answer; only the missing object is logged here.
    return _UtilObject->CallString(method).value_or(std::string());
}

std::string Util_Aos::GetMobileDeviceId() {
    return CallPlugin("getAndID");
}

void Util_Aos::ShowToast(const std::string& sms) {
    if (!_UtilObject) {
        fen::Log::Information("JAVA ERROR : " + strUtilPackageName + " is Null");
        return;
    }
    _UtilObject->Call("Toast", sms);
}

std::string Util_Aos::GetSystemCountryCode() {
    return CallPlugin("GetCountry");
}

std::string Util_Aos::GetISOCountryCode() {
    return CallPlugin("GetISOCountryCode");
}

std::string Util_Aos::GetStreamingAssetPath() {
    return "jar:file://" + DataPath() + "!/assets/";
}

std::string Util_Editor::GetStreamingAssetPath() {
    return DataPath() + "/StreamingAssets";
}

}  // namespace PLATFORM
