// Reads the narrow XML of the settings files: a "<?xml ...?>" header, then nested
// elements without attributes, text and comments. Builds the tree under a given root,
// numbering the elements in the order they are entered. Throws CXMLException on bad
// input (and std::bad_alloc when memory runs out).
#pragma once

#include <cstdint>
#include <string>

#include "core/xml_node.h"

// Elements nested deeper than this are refused, so that a hostile file cannot exhaust
// the stack; the writer refuses to create paths deeper than this for the same reason.
constexpr size_t kXmlMaxDepth = 256;

class CXMLParser {
public:
    // `text` is the whole file; it ends at its first NUL byte. Elements are numbered
    // from *nextOrder on, which is left past the last number given.
    CXMLParser(const std::string& text, CXMLNode* root, uint64_t* nextOrder);

    // The header; version and encoding stay empty when the header has none.
    void ParseHeader(std::string* version, std::string* encoding);
    // The body, as the content of the root, until the text ends or a stray end tag.
    void ParseBody();

private:
    bool AtEnd() const { return m_Pos >= m_Text.size(); }
    unsigned char Current() const { return static_cast<unsigned char>(m_Text[m_Pos]); }
    bool StartsWith(const char* marker) const;
    bool AtLineBreak() const { return !AtEnd() && (Current() == '\n' || Current() == '\r'); }
    // Consumes one byte, counting lines.
    void Advance();
    // Copies the current character into `out`: a lead byte with the byte after it
    // (when there is one; the text is never read past its end).
    void CopyCharacter(std::string& out);
    void SkipBlanks();

    std::string ReadHeaderName();
    std::string ReadQuotedValue(const char* error);
    // Reads element content; true when it stopped at "</", false at the end of the text.
    bool ReadContent(CXMLNode* element, size_t depth);
    void ReadElement(CXMLNode* parent, size_t depth);
    void ReadComment(CXMLNode* parent);
    std::string ReadName();
    [[noreturn]] void Fail(const std::string& message) const;

    std::string m_Text;
    size_t m_Pos = 0;
    unsigned m_Line = 1;
    CXMLNode* m_Root;
    uint64_t* m_NextOrder;
};
