#pragma once
// The Android bridge: objects of Java classes made by name, methods called by name, static fields read, and
// routines posted to the UI thread. The desktop build answers for the few classes the game uses: the game's
// utility plug-in answers from the country setting or the locale, and the immersive-mode calls on the player
// activity's decor view are recorded instead of performed.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fen {

class AndroidObject;
using AndroidObjectPtr = std::shared_ptr<AndroidObject>;

class AndroidObject {
  public:
    enum class Kind : std::uint8_t { Util, Activity, Window, DecorView };
    AndroidObject(Kind kind, std::string className) : m_kind(kind), m_className(std::move(className)) {}

    const std::string& ClassName() const { return m_className; }

    // Calls a method that answers text; nothing (and a log line) when the class has no such method.
    std::optional<std::string> CallString(std::string_view method);
    std::optional<std::string> CallString(std::string_view method, std::string_view argument);
    // Calls a method for its effect, with no argument, one text or one integer.
    void Call(std::string_view method);
    void Call(std::string_view method, std::string_view argument);
    void Call(std::string_view method, std::int32_t argument);
    // Calls a method that answers an object; null (and a log line) when there is none.
    AndroidObjectPtr CallObject(std::string_view method);
    // Posts the routine to the activity's UI thread ("runOnUiThread"); the desktop runs it at once.
    void RunOnUiThread(const std::function<void()>& routine);

  private:
    void Unknown(std::string_view method, std::string_view signature) const;

    Kind m_kind;
    std::string m_className;
};

class AndroidBridge {
  public:
    // The game's utility plug-in class.
    static constexpr std::string_view UtilClass = "com.orvo.androidutil.UtilManager";
    // The player class whose static field "currentActivity" is the running activity.
    static constexpr std::string_view PlayerClass = "com.fenbulwark.player.PlayerActivity";

    // A new object of the class (no constructor arguments); null and a log line for an unknown class.
    static AndroidObjectPtr NewObject(std::string_view className);
    // The object in a static field of the class; null and a log line when there is none.
    static AndroidObjectPtr GetStaticObject(std::string_view className, std::string_view field);

    // Desktop: the two-letter country the plug-in reports ("--country"); empty falls back to the locale.
    static void SetCountry(std::string_view country);
    // Desktop: the country of the locale in LC_ALL, LC_MESSAGES or LANG (the first one set): "ko_KR.UTF-8"
    // gives "KR", a Korean locale without a territory "KR", "C" or none gives "".
    static std::string LocaleCountry();
    // Desktop: the last system-UI visibility set on the decor view, nothing before the first.
    static std::optional<std::int32_t> SystemUiVisibility();
    // Desktop: how many routines were posted to the UI thread.
    static int UiThreadRuns();
};

}  // namespace fen
