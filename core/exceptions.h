// The exceptions that carry a message to whoever shows it.
#pragma once

#include <string>

// A creation or run-time failure; the text is shown in a message box by its catcher.
class CExecException {
public:
    explicit CExecException(std::string text) : m_Text(std::move(text)) {}
    virtual ~CExecException() = default;
    const std::string& GetText() const { return m_Text; }
    const char* what() const { return m_Text.c_str(); }

private:
    std::string m_Text;
};

// The text thrown by the file and archive code: a message, a line break and the path.
class CString : public std::string {
public:
    CString() = default;
    explicit CString(std::string text) : std::string(std::move(text)) {}
};
