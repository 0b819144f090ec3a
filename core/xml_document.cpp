#include "core/xml_document.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <new>
#include <vector>

#include "core/str_util.h"
#include "core/xml_exception.h"
#include "core/xml_parser.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/sjis.h"

namespace {

// Walks a Shift-JIS text; false when a lead byte has no second byte or a byte of
// `forbidden` stands outside a double-byte character. NUL is never allowed: the
// reader ends the text at the first one.
bool IsPlainSjis(const std::string& text, const char* forbidden) {
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0) return false;
        if (IsSjisLead(c)) {
            if (i + 1 >= text.size() || text[i + 1] == '\0') return false;
            ++i;
            continue;
        }
        for (const char* f = forbidden; *f; ++f)
            if (c == static_cast<unsigned char>(*f)) return false;
    }
    return true;
}

// A value is written between its tags unescaped: a "<" would open markup, and the
// reader drops tabs (with the blanks after them) and line breaks from a value.
bool IsWritableValue(const std::string& value) { return IsPlainSjis(value, "<\t\n\r"); }

// A name is written as "<name>": it must not hold "<" or ">", and must not make the
// tag read as a comment.
bool IsWritableName(const std::string& name) {
    return !name.empty() && name.compare(0, 3, "!--") != 0 && IsPlainSjis(name, "<>");
}

// True when the last character is a separator byte of its own, not the second byte
// of a double-byte character.
bool EndsInSeparator(const std::string& text) {
    bool separator = false;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsSjisLead(c)) {
            separator = false;
            ++i;
        } else {
            separator = c == '/' || c == '\\';
        }
    }
    return separator;
}

bool EndsInLoneLeadByte(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsSjisLead(static_cast<unsigned char>(text[i]))) {
            if (i + 1 >= text.size()) return true;
            ++i;
        }
    }
    return false;
}

// A header value is quoted with '"' unless it holds that quote itself (the reader
// accepted it between single quotes); then single quotes keep the header readable.
std::string QuoteHeaderValue(const std::string& value) {
    char quote = value.find('"') == std::string::npos ? '"' : '\'';
    return quote + value + quote;
}

const char* const kTooLarge = "XML ファイルが大きすぎます。";
const char* const kOutOfMemory = "XML ファイルを読み込むメモリが足りません。";

// Lookups remembered at most; past this the memory starts afresh.
constexpr size_t kMaxRememberedPaths = 4096;

}  // namespace

int32_t XmlAtol(const std::string& text) {
    size_t i = 0;
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<int64_t>(INT32_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

CXMLDocument::CXMLDocument(std::string path) : m_Path(std::move(path)) {}

CXMLDocument::~CXMLDocument() = default;

void CXMLDocument::Clear() {
    m_Found.clear();
    m_Root.reset();
    m_NextOrder = 0;
}

void CXMLDocument::Parse(const std::vector<uint8_t>& bytes) {
    m_Root = std::make_unique<CXMLNode>();
    CXMLParser parser(std::string(bytes.begin(), bytes.end()), m_Root.get(), &m_NextOrder);
    parser.ParseHeader(&m_Version, &m_Encoding);
    parser.ParseBody();
}

bool CXMLDocument::Load() {
    CCriticalSectionLock lock(&m_Lock);
    Clear();
    m_LoadMessage.clear();
    m_LoadLine = 0;
    m_LoadDiagnostic.clear();
    m_Damaged = false;

    // A file that cannot be taken in is refused like one that does not parse: the
    // document stays empty, and the file is kept aside before it is ever written over.
    auto refuse = [this](const std::string& message, unsigned line) {
        Clear();
        m_LoadMessage = message;
        m_LoadLine = line;
        m_LoadDiagnostic = FormatString("%s\n%s(%u)\n", m_Path.c_str(), m_LoadMessage.c_str(), m_LoadLine);
        m_Damaged = true;
        return false;
    };
    try {
        std::vector<uint8_t> bytes;
        int error = 0;
        if (!plat::ReadWholeFile(plat::NativePath(m_Path), bytes, &error, kMaxFileSize)) {
            if (error == EFBIG) return refuse(kTooLarge, 0);
            // A missing file is no error of the document; one that is there but cannot
            // be read must not be overwritten later.
            m_Damaged = error != ENOENT && error != ENOTDIR;
            m_LoadDiagnostic =
                FormatString("%s\n%s\n", m_Path.c_str(), plat::Utf8ToSjis(plat::ErrorText(error)).c_str());
            return false;
        }
        Parse(bytes);
    } catch (const CXMLException& e) {
        return refuse(e.GetMessage(), e.GetLine());
    } catch (const std::bad_alloc&) {
        return refuse(kOutOfMemory, 0);
    }
    return true;
}

std::string CXMLDocument::BuildText() {
    CCriticalSectionLock lock(&m_Lock);
    std::string out = "<?xml version=" + QuoteHeaderValue(m_Version) + " encoding=" + QuoteHeaderValue(m_Encoding) + " ?>\n";
    if (m_Root) WriteNodes(out, m_Root.get(), 0);
    return out;
}

void CXMLDocument::WriteNodes(std::string& out, const CXMLNode* parent, size_t depth) const {
    for (const auto& child : parent->m_Children) {
        if (child->IsComment()) {
            out += child->m_Value;
        } else {
            out.append(depth, '\t');
            out += "<" + child->m_Name + ">";
            if (child->m_BreakAfterStart) out += '\n';
            if (!child->m_Children.empty()) {
                WriteNodes(out, child.get(), depth + 1);
                out.append(depth, '\t');
            } else if (!child->m_Value.empty()) {
                out += child->m_Value;
            } else if (child->m_BreakAfterStart) {
                out.append(depth, '\t');
            }
            out += "</" + child->m_Name + ">";
        }
        if (child->m_BreakAfterEnd) out += '\n';
    }
}

bool CXMLDocument::KeepDamagedFileAside(std::string* error) {
    std::string native = plat::NativePath(m_Path);
    if (!plat::FileExists(native)) return true;
    for (int n = 1; n < 100; ++n) {
        std::string suffix = n == 1 ? ".bad" : FormatString(".bad%d", n);
        if (plat::FileExists(native + suffix)) continue;
        if (std::rename(native.c_str(), (native + suffix).c_str()) != 0) {
            if (error) *error = FormatString("%s\n%s", m_Path.c_str(), plat::Utf8ToSjis(plat::ErrorText(errno)).c_str());
            return false;
        }
        m_KeptAsidePath = m_Path + suffix;
        m_Damaged = false;
        return true;
    }
    if (error) *error = m_Path;
    return false;
}

bool CXMLDocument::Save(std::string* error) {
    CCriticalSectionLock lock(&m_Lock);
    if (m_Damaged && !KeepDamagedFileAside(error)) return false;
    std::string text = BuildText();
    int code = 0;
    if (!plat::WriteWholeFile(plat::NativePath(m_Path), text.data(), text.size(), &code)) {
        if (error) *error = FormatString("%s\n%s", m_Path.c_str(), plat::Utf8ToSjis(plat::ErrorText(code)).c_str());
        return false;
    }
    return true;
}

// The path is "/" and a name for every element from the top down, but a name may hold
// "/" itself, so every way of cutting the rest of the path at a slash is tried; of the
// elements found, the first one entered wins. Each element is looked at once at most.
CXMLNode* CXMLDocument::FindFirstEntered(CXMLNode* node, const std::string& path, size_t at) const {
    if (at == path.size()) return node == m_Root.get() ? nullptr : node;
    if (path[at] != '/') return nullptr;
    CXMLNode* first = nullptr;
    for (const auto& child : node->m_Children) {
        if (child->IsComment()) continue;
        const std::string& name = child->m_Name;
        const size_t end = at + 1 + name.size();
        if (end > path.size() || path.compare(at + 1, name.size(), name) != 0) continue;
        if (end < path.size() && path[end] != '/') continue;
        CXMLNode* found = FindFirstEntered(child.get(), path, end);
        if (found && (!first || found->m_Order < first->m_Order)) first = found;
    }
    return first;
}

CXMLNode* CXMLDocument::FindNode(const std::string& path) {
    CCriticalSectionLock lock(&m_Lock);
    auto it = m_Found.find(path);
    if (it != m_Found.end()) return it->second;
    CXMLNode* node = m_Root ? FindFirstEntered(m_Root.get(), path, 0) : nullptr;
    if (m_Found.size() >= kMaxRememberedPaths) m_Found.clear();
    m_Found.emplace(path, node);
    return node;
}

CXMLNode* CXMLDocument::CreatePath(const std::string& path) {
    CCriticalSectionLock lock(&m_Lock);
    if (EndsInLoneLeadByte(path)) return nullptr;
    // The splitter keeps only components closed by a separator. A plain "ends in a
    // backslash" test would take the second byte of a last double-byte character
    // (0x5C in "表") for one, drop that component and set its parent instead.
    CPath split(path);
    if (!EndsInSeparator(path)) split.Text() += '\\';
    split.Split();
    const std::vector<std::string>& components = split.Components();
    if (components.empty() || components.size() > kXmlMaxDepth) return nullptr;
    // Check every new name before making any element, so a refused path leaves no trace.
    std::string sofar;
    for (const std::string& name : components) {
        sofar += "/" + name;
        if (!FindNode(sofar) && !IsWritableName(name)) return nullptr;
    }

    if (!m_Root) m_Root = std::make_unique<CXMLNode>();
    CXMLNode* node = m_Root.get();
    sofar.clear();
    for (const std::string& name : components) {
        sofar += "/" + name;
        if (CXMLNode* found = FindNode(sofar)) {
            node = found;
            continue;
        }
        node = node->Append(CXMLNode::Kind::Element, name);
        node->m_Order = m_NextOrder++;
        node->m_BreakAfterStart = true;
        node->m_BreakAfterEnd = true;
        // The new element's path is exactly this one, so no other lookup changes.
        m_Found[sofar] = node;
    }
    // A new setting goes on one line: start tag, value, end tag.
    node->m_BreakAfterStart = false;
    return node;
}

int32_t CXMLDocument::GetInt(const std::string& path, int32_t def) {
    CCriticalSectionLock lock(&m_Lock);
    CXMLNode* node = FindNode(path);
    return node ? XmlAtol(node->m_Value) : def;
}

std::string CXMLDocument::GetString(const std::string& path, const std::string& def) {
    CCriticalSectionLock lock(&m_Lock);
    CXMLNode* node = FindNode(path);
    return node ? node->m_Value : def;
}

bool CXMLDocument::SetInt(const std::string& path, int32_t value) { return SetString(path, FormatString("%d", value)); }

bool CXMLDocument::SetString(const std::string& path, const std::string& text) {
    CCriticalSectionLock lock(&m_Lock);
    if (!IsWritableValue(text)) return false;
    CXMLNode* node = FindNode(path);
    if (!node) node = CreatePath(path);
    if (!node) return false;
    node->m_Value = text;
    return true;
}
