/*
 * Implements the arithmetic, bit operations and comparison of script values so that no operand
 * pair overflows or traps. In the arithmetic only the left operand's type is tested; a string on
 * the right takes part with its integer field, which String() sets to 0.
 */
#include "script/script_value.h"

#include <climits>

SCRIPT_VALUE SCRIPT_VALUE::Add(const SCRIPT_VALUE& l, const SCRIPT_VALUE& r) {
    if (l.IsInteger()) return Integer(WrapAdd(l.value, r.value));
    if (l.IsString()) return String(l.text + r.text);
    return {};
}

SCRIPT_VALUE SCRIPT_VALUE::Sub(const SCRIPT_VALUE& l, const SCRIPT_VALUE& r) {
    return l.IsInteger() ? Integer(WrapSub(l.value, r.value)) : SCRIPT_VALUE();
}

SCRIPT_VALUE SCRIPT_VALUE::Mul(const SCRIPT_VALUE& l, const SCRIPT_VALUE& r) {
    return l.IsInteger() ? Integer(WrapMul(l.value, r.value)) : SCRIPT_VALUE();
}

SCRIPT_VALUE SCRIPT_VALUE::Div(const SCRIPT_VALUE& l, const SCRIPT_VALUE& r) {
    if (!l.IsInteger()) return {};
    if (r.value == 0) return Integer(0);
    // The true quotient, 2147483648, does not fit in 32 bits, and C++ leaves that division
    // undefined.
    if (l.value == INT32_MIN && r.value == -1) return Integer(INT32_MIN);
    return Integer(l.value / r.value);
}

SCRIPT_VALUE SCRIPT_VALUE::Mod(const SCRIPT_VALUE& l, const SCRIPT_VALUE& r) {
    if (!l.IsInteger()) return {};
    // -1 divides everything evenly, and catching it here also avoids the undefined INT32_MIN % -1.
    if (r.value == 0 || r.value == -1) return Integer(0);
    return Integer(l.value % r.value);
}

SCRIPT_VALUE SCRIPT_VALUE::BitAnd(const SCRIPT_VALUE& l, const SCRIPT_VALUE& r) {
    return l.IsInteger() && r.IsInteger() ? Integer(l.value & r.value) : SCRIPT_VALUE();
}

SCRIPT_VALUE SCRIPT_VALUE::BitOr(const SCRIPT_VALUE& l, const SCRIPT_VALUE& r) {
    return l.IsInteger() && r.IsInteger() ? Integer(l.value | r.value) : SCRIPT_VALUE();
}

bool SCRIPT_VALUE::Equals(const SCRIPT_VALUE& l, const SCRIPT_VALUE& r) {
    if (l.type != r.type) return false;
    if (l.IsString()) return l.text == r.text;
    // An integer's text is ignored here, while operator== compares it too.
    return l.value == r.value;
}
