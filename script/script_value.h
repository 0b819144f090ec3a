// A script value: every stack slot, variable and stored value of the story is one.
// Arithmetic works on the 32-bit integer field and wraps; nothing a script computes
// can stop the program (division by 0 gives 0).
#pragma once

#include <cstdint>
#include <string>

struct SCRIPT_VALUE {
    enum : int32_t {
        kInteger = 0,
        kString = 1,
    };

    int32_t type = kInteger;
    int32_t value = 0;
    std::string text;  // Shift-JIS; normally empty in an integer

    SCRIPT_VALUE() = default;
    SCRIPT_VALUE(int32_t typeValue, int32_t integer, std::string textValue = "")
        : type(typeValue), value(integer), text(std::move(textValue)) {}
    static SCRIPT_VALUE Integer(int32_t integer) { return SCRIPT_VALUE(kInteger, integer); }
    static SCRIPT_VALUE String(std::string textValue) { return SCRIPT_VALUE(kString, 0, std::move(textValue)); }

    bool IsInteger() const { return type == kInteger; }
    bool IsString() const { return type == kString; }

    // Each operation answers a new value, {0, 0, ""} where its rule does not apply.
    // An integer left operand adds the right's integer field whatever its type; a
    // string left operand appends the right's text.
    static SCRIPT_VALUE Add(const SCRIPT_VALUE& l, const SCRIPT_VALUE& r);
    // The left operand decides: only an integer left gives a result.
    static SCRIPT_VALUE Sub(const SCRIPT_VALUE& l, const SCRIPT_VALUE& r);
    static SCRIPT_VALUE Mul(const SCRIPT_VALUE& l, const SCRIPT_VALUE& r);
    // Truncating toward zero, the remainder with the dividend's sign. By 0 both give 0;
    // the most negative integer divided by -1 gives itself and its remainder 0.
    static SCRIPT_VALUE Div(const SCRIPT_VALUE& l, const SCRIPT_VALUE& r);
    static SCRIPT_VALUE Mod(const SCRIPT_VALUE& l, const SCRIPT_VALUE& r);
    // Both operands must be integers.
    static SCRIPT_VALUE BitAnd(const SCRIPT_VALUE& l, const SCRIPT_VALUE& r);
    static SCRIPT_VALUE BitOr(const SCRIPT_VALUE& l, const SCRIPT_VALUE& r);
    // Values of different types differ; strings compare by their bytes, integers by value.
    static bool Equals(const SCRIPT_VALUE& l, const SCRIPT_VALUE& r);

    bool operator==(const SCRIPT_VALUE& other) const {
        return type == other.type && value == other.value && text == other.text;
    }
};

// 32-bit arithmetic that wraps instead of overflowing.
inline int32_t WrapAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t WrapSub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t WrapMul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
