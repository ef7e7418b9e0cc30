/*
 * Callers reach the utilities through the Util_Base reference that UtilManager hands out, so
 * virtual dispatch picks the variant's answer. An operation that a variant does not override falls
 * back to a neutral result: empty text, zero, false or nullopt. GetFileDir is the exception,
 * because its shared body asks the engine. A new operation therefore needs a default body here and
 * an override only where a platform can answer it.
 */
#pragma once
// The device utilities: a platform-neutral interface whose default bodies do nothing, with an Android variant
// that answers a few operations through the game's plug-in class.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fen {
// A forward declaration is enough because shared_ptr fixes its deleter when the object is created.
// A unique_ptr member would need the full type wherever Util_Aos is destroyed.
class AndroidObject;
}

namespace PLATFORM {

class Util_Base {
  public:
    // Must stay virtual: UtilManager deletes a Util_Aos through a Util_Base pointer.
    virtual ~Util_Base() = default;

    virtual std::string GetMobileDeviceId() { return {}; }
    // The void casts in these default bodies only keep unused parameters from raising warnings.
    virtual void Vibrator(std::int64_t milliSeconds) { (void)milliSeconds; }
    virtual bool CheckMobilePerfomance() { return false; }
    // False is also what an unsupported platform answers, so it does not prove that the connection
    // is absent.
    virtual bool IsWifiConnect() { return false; }
    virtual void ConnectGooglePlay(const std::string& url) { (void)url; }
    virtual std::string GetDeviceToken() { return {}; }
    virtual std::int64_t GetCID() { return 0; }
    // The application's persistent data folder.
    virtual std::string GetFileDir();
    virtual std::string GetRootDir() { return {}; }
    virtual std::string GetOSVersion() { return {}; }
    virtual void ShowProgreesDlg(const std::string& strMsg) { (void)strMsg; }
    virtual void DestroyProgreesDlg() {}
    virtual void ShowToast(const std::string& sms) { (void)sms; }
    virtual std::string GetPhonyNumber() { return {}; }
    virtual std::string GetPhonyAgencyName() { return {}; }
    // nullopt says that no list is available, which differs from an empty list of contacts.
    virtual std::optional<std::vector<std::string>> GetContact() { return std::nullopt; }
    virtual std::string GetPackageName() { return {}; }
    virtual void SendSMS(const std::string& strPhoneNum, const std::string& strMsg) {
        (void)strPhoneNum;
        (void)strMsg;
    }
    // Zero here stands for no answer, so do not read it as a measured capacity.
    virtual std::int64_t GetSDCardCapacity() { return 0; }
    virtual std::int64_t GetAppMemory() { return 0; }
    virtual std::string GetUrlSchemeCouponToken() { return {}; }
    virtual bool IsAutoBrightnessMode() { return false; }
    virtual std::int32_t GetBrightness() { return 0; }
    virtual void Brightness(std::int32_t nBrightness) { (void)nBrightness; }
    virtual void SetAutoBrightnessMode(bool bAuto) { (void)bAuto; }
    virtual void CopyClipboard(const std::string& text) { (void)text; }
    virtual std::string Getimei() { return {}; }
    virtual std::string Getimsi() { return {}; }
    virtual void ShowIMEKeyboard(const std::string& message, const std::string& placeHolder, bool secureField) {
        (void)message;
        (void)placeHolder;
        (void)secureField;
    }
    virtual std::int64_t GetVirtualMemory() { return 0; }
    virtual std::string GetOauthToken() { return {}; }
    virtual bool IsInternetConnect() { return false; }
    virtual std::optional<std::vector<std::string>> getRunningAppProcesses() { return std::nullopt; }
    virtual std::string GetIPAddress() { return {}; }
    virtual std::string GetAppVersion() { return {}; }
    // The device's two-letter country code; empty when unknown.
    virtual std::string GetSystemCountryCode() { return {}; }
    virtual std::string GetISOCountryCode() { return {}; }
    virtual std::string GetMacAddress() { return {}; }
    virtual std::string GetModelName() { return {}; }
    virtual std::string GetBrandName() { return {}; }
    virtual void SaveHotKey(std::int32_t Value) { (void)Value; }
    virtual std::int32_t GetHotKey() { return 0; }
    // Separate from IsInternetConnect: overriding one leaves the other at false.
    virtual bool IsConnectInternet() { return false; }
    virtual std::string GetStreamingAssetPath() { return {}; }
};

// Answers through the plug-in class "com.orvo.androidutil.UtilManager".
class Util_Aos : public Util_Base {
  public:
    // Defined in the source file, where fen::AndroidObject is a complete type.
    Util_Aos();

    std::string GetMobileDeviceId() override;
    void ShowToast(const std::string& sms) override;
    std::string GetSystemCountryCode() override;
    std::string GetISOCountryCode() override;
    std::string GetStreamingAssetPath() override;

    // Keep this above _UtilObject: members are built in declaration order, and the constructor
    // passes this name on to create the object.
    const std::string strUtilPackageName = "com.orvo.androidutil.UtilManager";

  private:
    // The plug-in's text answer, or empty (with a log line) when the plug-in object is missing.
    std::string CallPlugin(const char* method);

    // May be null, so each use tests it first.
    std::shared_ptr<fen::AndroidObject> _UtilObject;
};

// Answers with a fixed country and a plain folder path, needing no plug-in. ShowToast and
// GetMobileDeviceId keep the base behaviour, so a toast is silently dropped.
class Util_Editor : public Util_Base {
  public:
    std::string GetSystemCountryCode() override { return "KR"; }
    std::string GetISOCountryCode() override { return "KR"; }
    std::string GetStreamingAssetPath() override;
};

// Overrides nothing: GetFileDir still asks the engine, and the other operations give their neutral
// defaults.
class Util_Ios : public Util_Base {};

// Owns the device utilities; always the Android variant.
class UtilManager {
  public:
    UtilManager() : m_UtilBase(std::make_unique<Util_Aos>()) {}
    // The constructor fills the pointer, so there is no null test. The manager keeps ownership,
    // and the reference must not outlive it.
    Util_Base& UTILBase() { return *m_UtilBase; }

  private:
    std::unique_ptr<Util_Base> m_UtilBase;
};

}  // namespace PLATFORM
