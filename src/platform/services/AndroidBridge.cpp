/*
 * Answers a small set of Java-style calls on the desktop by comparing class, method and field
 * names. AndroidBridge makes the starting objects, the utility object through NewObject and the
 * activity through GetStaticObject, and CallObject leads from the activity to its window and decor
 * view. An object's kind decides which names it answers; other names end in a warning and an empty
 * result. Settings and recordings live in one process-wide state, not in the objects.
 */
#include "platform/services/AndroidBridge.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/runtime/Md5.h"
#include "platform/runtime/Text.h"

namespace fen {
namespace {

struct DesktopState {
    std::string country;
    std::optional<std::int32_t> systemUiVisibility;
    int uiThreadRuns = 0;
};

// Made on first use and never deleted, so it stays usable while other statics are destroyed at
// exit. The reset assigns a fresh value in place, which keeps references valid. It must not run
// during registration, because State() would then re-enter its own initialisation.
DesktopState& State() {
    static auto* state = [] {
        ProcessState::RegisterReset("AndroidBridge", [] { State() = DesktopState(); });
        return new DesktopState();
    }();
    return *state;
}

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

std::string Country() {
    const DesktopState& state = State();
    return state.country.empty() ? AndroidBridge::LocaleCountry() : state.country;
}

// A stable id for this machine, shaped like the device's: 16 lower-case hexadecimal digits.
std::string DeviceId() {
    // A missing or empty machine-id file leaves the seed empty, and the host name takes its place.
    std::string seed;
    std::ifstream machineId("/etc/machine-id");
    std::getline(machineId, seed);
    if (seed.empty()) {
        // The zeroed buffer, with one byte held back from the call, ends in NUL even when the name
        // fills it.
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        seed = host;
    }
    // The prefix is part of the hashed text, so changing it would give every machine a new id.
    return Md5Hex("fenbulwark-device:" + seed).substr(0, 16);
}

}  // namespace

void AndroidObject::Unknown(std::string_view method, std::string_view signature) const {
    Log::Platform(LogLevel::Warning,
                  "android bridge: " + m_className + " has no method " + std::string(method) + std::string(signature));
}

std::optional<std::string> AndroidObject::CallString(std::string_view method) {
    if (m_kind == Kind::Util) {
        if (method == "GetCountry" || method == "GetISOCountryCode") {
            return Country();
        }
        if (method == "getAndID") {
            return DeviceId();
        }
    }
    Unknown(method, "() -> String");
    return std::nullopt;
}

// No kind has a text method that takes an argument, so this logs and answers nothing whatever the
// name.
std::optional<std::string> AndroidObject::CallString(std::string_view method, std::string_view argument) {
    (void)argument;
    Unknown(method, "(String) -> String");
    return std::nullopt;
}

void AndroidObject::Call(std::string_view method) {
    Unknown(method, "()");
}

void AndroidObject::Call(std::string_view method, std::string_view argument) {
    if (m_kind == Kind::Util && method == "Toast") {
        Log::Platform(LogLevel::Information, "toast: " + std::string(argument));
        return;
    }
    Unknown(method, "(String)");
}

void AndroidObject::Call(std::string_view method, std::int32_t argument) {
    if (m_kind == Kind::DecorView && method == "setSystemUiVisibility") {
        State().systemUiVisibility = argument;  // recorded: the desktop has no system bars
        return;
    }
    Unknown(method, "(int)");
}

AndroidObjectPtr AndroidObject::CallObject(std::string_view method) {
    // Each call makes a new object, yet a visibility set through one decor view can be read back
    // later, because it is kept in the shared state.
    if (m_kind == Kind::Activity && method == "getWindow") {
        return std::make_shared<AndroidObject>(Kind::Window, "android.view.Window");
    }
    if (m_kind == Kind::Window && method == "getDecorView") {
        return std::make_shared<AndroidObject>(Kind::DecorView, "android.view.View");
    }
    Unknown(method, "() -> Object");
    return nullptr;
}

void AndroidObject::RunOnUiThread(const std::function<void()>& routine) {
    if (m_kind != Kind::Activity) {
        Unknown("runOnUiThread", "(Runnable)");
        return;
    }
    // Counted before the routine runs and even when it is empty, so a routine that reads
    // UiThreadRuns finds itself included.
    ++State().uiThreadRuns;
    if (routine) {
        routine();
    }
}

AndroidObjectPtr AndroidBridge::NewObject(std::string_view className) {
    if (className == UtilClass) {
        return std::make_shared<AndroidObject>(AndroidObject::Kind::Util, std::string(className));
    }
    Log::Platform(LogLevel::Warning, "android bridge: no class " + std::string(className));
    return nullptr;
}

AndroidObjectPtr AndroidBridge::GetStaticObject(std::string_view className, std::string_view field) {
    if (className == PlayerClass && field == "currentActivity") {
        return std::make_shared<AndroidObject>(AndroidObject::Kind::Activity, "android.app.Activity");
    }
    Log::Platform(LogLevel::Warning,
                  "android bridge: no static field " + std::string(field) + " in " + std::string(className));
    return nullptr;
}

void AndroidBridge::SetCountry(std::string_view country) {
    // " kr " is stored as "KR". The length is not checked, and a text of spaces alone becomes
    // empty, which brings the locale back.
    State().country = UpperAscii(Trim(country));
}

std::string AndroidBridge::LocaleCountry() {
    std::string locale;
    // Unset and empty variables are passed over. The first one with a value ends the search even
    // if it names no country: LC_ALL set to "C" hides a LANG of "ko_KR".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    // language[_TERRITORY][.codeset][@modifier]
    locale = locale.substr(0, locale.find_first_of(".@"));
    // Without an underscore this is npos, and substr then takes the whole text as the language.
    const std::size_t underscore = locale.find('_');
    const std::string language = ToLowerAscii(locale.substr(0, underscore));
    if (underscore != std::string::npos) {
        const std::string territory = locale.substr(underscore + 1);
        // "es_419" fails this test and falls through to the language, giving "". The casts are
        // needed because isalpha is undefined for negative char values.
        if (territory.size() == 2 && std::isalpha(static_cast<unsigned char>(territory[0])) &&
            std::isalpha(static_cast<unsigned char>(territory[1]))) {
            return UpperAscii(territory);
        }
    }
    return language == "ko" ? "KR" : "";
}

std::optional<std::int32_t> AndroidBridge::SystemUiVisibility() {
    return State().systemUiVisibility;
}

int AndroidBridge::UiThreadRuns() {
    return State().uiThreadRuns;
}

}  // namespace fen
