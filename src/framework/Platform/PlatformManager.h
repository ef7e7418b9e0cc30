/*
 * Gives the process one shared UtilManager, built together with the singleton on first access,
 * beside compile-time platform flags that are fixed whatever the build target.
 */
#pragma once
// Owner of the device utilities.

#include "framework/Platform/Util_Base.h"
#include "framework/Singleton.h"

namespace PLATFORM {

class PlatformManager : public Singleton<PlatformManager> {
    friend class Singleton<PlatformManager>;
    PlatformManager() = default;

  public:
    UtilManager& UTIL() { return m_Util; }
    static constexpr bool IsMobile = true;
    static constexpr bool IsAndroid = true;
    static constexpr bool IsIPhone = false;

  private:
    UtilManager m_Util;
};

}  // namespace PLATFORM
