/*
 * Turns the text into a tree in one forward pass: the reading methods share m_Pos, and Advance
 * moves it and counts lines for the error messages. ParseHeader has to run before ParseBody, which
 * starts where the header left off. ReadContent and ReadElement then call each other, one round
 * for each level of nesting. An error leaves by exception, with the nodes made so far still under
 * the caller's root.
 */
#include "core/xml_parser.h"

#include <cstring>

#include "core/str_util.h"
#include "core/xml_exception.h"

namespace {

const char* const kNoHeader = "XML ヘッダーが存在しません。";
const char* const kBadVersion = "XML バージョン定義に不正な文字列が存在します。";
const char* const kBadEncoding = "XML エンコード定義に不正な文字列が存在します。";
const char* const kBadHeader = "XML ヘッダーに不正な文字列が存在します。";
const char* const kUnterminatedHeader = "XML ヘッダーの終端子が存在しません。";
const char* const kDoubleValue = "値を二重登録しています。";
const char* const kUnterminatedElement = "%s の終端子が見つかりません";
const char* const kUnterminatedComment = "コメントの終端子が見つかりません";
const char* const kTooDeep = "XML 要素の入れ子が深すぎます。";

bool IsHeaderNameByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
}

}  // namespace

// The root and the counter are borrowed and must outlive the parser.
CXMLParser::CXMLParser(const std::string& text, CXMLNode* root, uint64_t* nextOrder)
    : m_Text(text.substr(0, std::strlen(text.c_str()))), m_Root(root), m_NextOrder(nextOrder) {}

// Advance never moves m_Pos past the end, so compare cannot throw here; a marker cut off by the
// end of the text just does not match.
bool CXMLParser::StartsWith(const char* marker) const { return m_Text.compare(m_Pos, std::strlen(marker), marker) == 0; }

void CXMLParser::Advance() {
    if (AtEnd()) return;
    if (Current() == '\n') ++m_Line;
    ++m_Pos;
}

void CXMLParser::CopyCharacter(std::string& out) {
    bool lead = IsSjisLead(Current());
    out += static_cast<char>(Current());
    Advance();
    if (lead && !AtEnd()) {
        out += static_cast<char>(Current());
        Advance();
    }
}

void CXMLParser::SkipBlanks() {
    while (!AtEnd() && (Current() == ' ' || Current() == '\t')) Advance();
}

void CXMLParser::Fail(const std::string& message) const { throw CXMLException(message, m_Line); }

std::string CXMLParser::ReadHeaderName() {
    std::string name;
    while (!AtEnd() && IsHeaderNameByte(Current())) {
        name += static_cast<char>(Current());
        Advance();
    }
    return name;
}

std::string CXMLParser::ReadQuotedValue(const char* error) {
    SkipBlanks();
    if (AtEnd() || Current() != '=') Fail(error);
    Advance();
    SkipBlanks();
    if (AtEnd() || (Current() != '"' && Current() != '\'')) Fail(error);
    unsigned char quote = Current();
    Advance();
    std::string value;
    // A value cut short by a line break or the end of the text is left for the next
    // step of the header, which then fails.
    while (!AtEnd() && Current() != quote && Current() != '\n') CopyCharacter(value);
    if (!AtEnd() && Current() == quote) Advance();
    return value;
}

void CXMLParser::ParseHeader(std::string* version, std::string* encoding) {
    if (!StartsWith("<?")) Fail(kNoHeader);
    Advance();
    Advance();
    SkipBlanks();
    if (ReadHeaderName() != "xml") Fail(kNoHeader);
    SkipBlanks();
    std::string readVersion, readEncoding;
    // Each turn reads a known name with its value or throws, so the loop cannot stall. The order
    // is free, and a repeated name keeps its last value.
    while (!AtEnd() && Current() != '?') {
        std::string name = ReadHeaderName();
        if (name == "version") {
            readVersion = ReadQuotedValue(kBadVersion);
        } else if (name == "encoding") {
            readEncoding = ReadQuotedValue(kBadEncoding);
        } else {
            Fail(kBadHeader);
        }
        SkipBlanks();
    }
    if (!StartsWith("?>")) Fail(kUnterminatedHeader);
    Advance();
    Advance();
    *version = readVersion;
    *encoding = readEncoding;
    // The byte after the header, normally the line break that ends its line.
    SkipBlanks();
    // With "\r\n" this takes the "\r", and ReadContent drops the "\n".
    Advance();
}

void CXMLParser::ParseBody() { ReadContent(m_Root, 0); }

bool CXMLParser::ReadContent(CXMLNode* element, size_t depth) {
    // Text gathers here across child elements and comments and is stored only at the end tag:
    // "a<b></b>c" gives the outer element the value "ac".
    std::string pending;
    while (!AtEnd()) {
        unsigned char c = Current();
        if (IsSjisLead(c)) {
            CopyCharacter(pending);
        } else if (c == '\t') {
            // Blanks go only when a tab leads them: "x y" keeps its space, while "x", a tab and "
            // y" become "xy".
            SkipBlanks();
        } else if (c == '\n' || c == '\r') {
            Advance();
        } else if (StartsWith("<!--")) {
            // This test and the one for "</" must precede the plain "<" case, which would take
            // either as a start tag.
            ReadComment(element);
        } else if (StartsWith("</")) {
            if (!pending.empty()) {
                if (!element->m_Value.empty()) Fail(kDoubleValue);
                element->m_Value = pending;
            }
            // The position stays on "</"; ReadElement reads the end tag itself.
            return true;
        } else if (c == '<') {
            ReadElement(element, depth + 1);
        } else {
            pending += static_cast<char>(c);
            Advance();
        }
    }
    return false;
}

void CXMLParser::ReadElement(CXMLNode* parent, size_t depth) {
    // Top elements have depth 1, so 256 levels pass and the 257th fails before its node is made.
    if (depth > kXmlMaxDepth) Fail(kTooDeep);
    Advance();  // "<"
    // Everything up to ">" is the name, so "<a/>" opens an element called "a/" that needs "</a/>"
    // to close it.
    std::string name = ReadName();
    CXMLNode* element = parent->Append(CXMLNode::Kind::Element, name);
    // The first element of a path stays addressable; later ones are only kept.
    element->m_Order = (*m_NextOrder)++;
    // This only looks at the break; ReadContent consumes it.
    element->m_BreakAfterStart = AtLineBreak();

    bool closed = ReadContent(element, depth);
    std::string endName = ReadName();
    // The error carries the line where reading stopped, not that of the start tag.
    if (!closed || endName != name) Fail(FormatString(kUnterminatedElement, name.c_str()));
    element->m_BreakAfterEnd = AtLineBreak();
}

// Comments nest: "<!-- a <!-- b --> c -->" is one node. An unclosed one is reported at the line
// where it began.
void CXMLParser::ReadComment(CXMLNode* parent) {
    unsigned startLine = m_Line;
    CXMLNode* comment = parent->Append(CXMLNode::Kind::Comment, std::string());
    std::string& text = comment->m_Value;
    // The caller stands on "<!--", so the first turn raises this to 1 before any "-->" can lower
    // it.
    size_t open = 0;
    for (;;) {
        if (AtEnd()) throw CXMLException(kUnterminatedComment, startLine);
        if (StartsWith("<!--")) {
            for (int i = 0; i < 4; ++i) CopyCharacter(text);
            ++open;
        } else if (StartsWith("-->")) {
            for (int i = 0; i < 3; ++i) CopyCharacter(text);
            if (--open == 0) break;
        } else {
            CopyCharacter(text);
        }
    }
    comment->m_BreakAfterEnd = AtLineBreak();
}

std::string CXMLParser::ReadName() {
    std::string name;
    while (!AtEnd()) {
        unsigned char c = Current();
        if (c == '>') {
            Advance();
            break;
        }
        // Skipping "<" and a "/" after it lets this method read end tags too: "</a>" gives "a".
        if (c == '<') {
            Advance();
            if (!AtEnd() && Current() == '/') Advance();
        } else {
            CopyCharacter(name);
        }
    }
    return name;
}
