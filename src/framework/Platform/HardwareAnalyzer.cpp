/*
 * Grades the device by dividing its pixel fill rate by a load that grows with the screen's pixel
 * count, then turns the grade into a frame rate. A fill rate that was not reported is first
 * estimated from shader level, processor count and memory.
 */
#include "framework/Platform/HardwareAnalyzer.h"

#include <algorithm>
#include <array>

int HardwareAnalyzer::GetLevel() const {
    const GraphicsInfo& info = m_info;
    if (info.memorySizeMB <= 128) {
        return 1;
    }
    int fillrate = info.pixelFillrate;
    if (fillrate < 0) {
        fillrate = info.shaderLevel >= 30 ? 3000 : 2000;
        if (info.processorCount > 5) {
            fillrate *= 3;
        } else if (info.processorCount >= 3) {
            fillrate *= 2;
        }
        if (info.memorySizeMB >= 512) {
            fillrate *= 2;
        } else if (info.memorySizeMB <= 128) {
            fillrate /= 2;
        }
    }
    const float pixels = static_cast<float>(info.screenWidth) * static_cast<float>(info.screenHeight);
    // With the default info the estimate is 3000 * 2 * 2 = 12000 and the load is (921600 + 480000)
    // * 30 / 1000000 = 42.05, so the ratio is about 285 and the level 1.
    const float ratio = static_cast<float>(fillrate) / ((pixels + 480000.0f) * 30.0f / 1000000.0f);
    constexpr std::array<float, 5> thresholds{150.0f, 110.0f, 80.0f, 60.0f, 50.0f};
    int level = 1;
    // The level is one more than the number of thresholds missed: a ratio of 70 misses 150, 110
    // and 80, giving level 4 and 25 frames.
    for (float threshold : thresholds) {
        if (ratio >= threshold) {
            break;
        }
        ++level;
    }
    return level;
}

int HardwareAnalyzer::GetSmartFPS() const {
    constexpr std::array<int, 6> rates{60, 40, 30, 25, 20, 15};
    return rates[static_cast<std::size_t>(std::clamp(GetLevel() - 1, 0, 5))];
}

bool HardwareAnalyzer::IsScreen4_3() const {
    const float aspect = static_cast<float>(m_info.screenWidth) / static_cast<float>(m_info.screenHeight);
    return aspect > 1.3f && aspect < 1.4f;
}
