// The error of a document that does not parse: what was wrong and on which line.
#pragma once

#include <string>

class CXMLException {
public:
    CXMLException(std::string message, unsigned line) : m_Message(std::move(message)), m_Line(line) {}
    const std::string& GetMessage() const { return m_Message; }
    // Counted from 1.
    unsigned GetLine() const { return m_Line; }

private:
    std::string m_Message;
    unsigned m_Line;
};
