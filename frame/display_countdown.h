// The count-down of the display test: 15 seconds, one tick a second; the label reads
// 15 down to 1, and the tick after the last one ends the test.
#pragma once

#include <string>

class CCountDown {
public:
    static constexpr unsigned kSeconds = 15;

    void Start() { m_Remaining = kSeconds; }
    unsigned Remaining() const { return m_Remaining; }
    // While seconds remain: the label's text (the seconds right-aligned in two places and
    // the message), and one second less; false once none remain.
    bool Tick(std::string* label);

private:
    unsigned m_Remaining = kSeconds;
};
