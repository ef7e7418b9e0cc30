// Format strings and numbers come from data files the game ships; nothing in them may crash the formatter or
// the parsers.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/runtime/CalendarTime.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)fen::Format(text, 1234567, -0.25f, 1e300, "name", true);
    (void)fen::FormatValue(123.456f, text.substr(0, 32));
    (void)fen::FormatValue(-9876543210LL, text.substr(0, 32));
    (void)fen::TryParseInt32(text);
    (void)fen::TryParseInt64(text);
    (void)fen::TryParseFloat(text);
    (void)fen::TryParseDouble(text);
    (void)fen::CalendarTime::ParseIso(text);
    return 0;
}
