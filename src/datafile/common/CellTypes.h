#pragma once
// Value types that cells convert to besides the built-in ones: a decimal number and a date and time.

#include <cstdint>
#include <string>

namespace DataFile {

// A decimal number: magnitude / 10^scale with a 96-bit magnitude and a scale from 0 to 28, as decimal texts give it
// (1.50 keeps its two digits).
struct Decimal {
    std::uint64_t low = 0;   // low 64 bits of the magnitude
    std::uint32_t high = 0;  // high 32 bits of the magnitude
    std::uint8_t scale = 0;
    bool negative = false;

    // The number in decimal notation with exactly `scale` fraction digits ("-12.50").
    std::string ToString() const;
    double ToDouble() const;
};

// A calendar date and time of day without a time zone.
struct DateTime {
    int Year = 1;
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Ticks = 0;  // fraction of the second in units of 100 ns

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

}  // namespace DataFile
