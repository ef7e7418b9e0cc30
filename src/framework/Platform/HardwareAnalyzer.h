#pragma once
// Estimates a performance level and a frame rate from the graphics hardware. Nothing in the game calls it.

#include "framework/Singleton.h"

// What the analyzer reads of the device; the desktop reports fixed values that tests can replace.
struct GraphicsInfo {
    int shaderLevel = 35;
    int pixelFillrate = -1;  // negative: not reported
    int memorySizeMB = 1024;
    int processorCount = 4;
    int screenWidth = 1280;
    int screenHeight = 720;
};

class HardwareAnalyzer : public Singleton<HardwareAnalyzer> {
    friend class Singleton<HardwareAnalyzer>;
    HardwareAnalyzer() = default;

  public:
    // 1 (strongest) to 6.
    int GetLevel() const;
    int GetSmartFPS() const;
    bool IsScreen4_3() const;

    void SetInfo(const GraphicsInfo& info) { m_info = info; }
    const GraphicsInfo& Info() const { return m_info; }

  private:
    GraphicsInfo m_info;
};
