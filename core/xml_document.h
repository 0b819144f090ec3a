// One small XML file of settings or data versions, read whole, addressed by absolute
// element paths such as "/Config/SceneSkip", and written back whole.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/critical_section.h"
#include "core/xml_node.h"

class CXMLDocument {
public:
    // `path` is in the program's Windows form.
    explicit CXMLDocument(std::string path);
    ~CXMLDocument();
    CXMLDocument(const CXMLDocument&) = delete;
    CXMLDocument& operator=(const CXMLDocument&) = delete;

    // Reads and parses the file. False when it cannot be read or does not parse; the
    // document is then empty and every lookup gives its default.
    bool Load();
    // Writes the whole document atomically: the old file stays whole when the write
    // fails. A file that was there at Load but could not be read or parsed is first
    // renamed aside (see GetKeptAsidePath), so that writing never destroys it.
    // On failure, *error (when given) says what failed.
    bool Save(std::string* error = nullptr);

    // The element's value as atol reads it (no digits give 0), or `def` when the path
    // is not there.
    int32_t GetInt(const std::string& path, int32_t def);
    // The element's value (also when empty), or `def` when the path is not there.
    std::string GetString(const std::string& path, const std::string& def);
    bool SetInt(const std::string& path, int32_t value);
    // Creates the path when missing. Refuses (false, nothing changed) a value or a new
    // element name that the reader would not read back as written, and paths nested
    // deeper than the reader accepts.
    bool SetString(const std::string& path, const std::string& text);

    // Exact lookup of the whole path; nothing is normalised, so a path without its
    // leading "/" is never found. Of several elements with that path, the first one
    // entered (read, or made by CreatePath).
    CXMLNode* FindNode(const std::string& path);
    // Finds or makes every element along the path (separators "/" and "\"); answers
    // the last one, or null when the path has no component or cannot be written.
    CXMLNode* CreatePath(const std::string& path);

    const std::string& GetPath() const { return m_Path; }
    const std::string& GetVersion() const { return m_Version; }
    const std::string& GetEncoding() const { return m_Encoding; }
    bool HasRoot() const { return m_Root != nullptr; }

    // After a failed Load: the reader's message and line (empty and 0 when the file
    // could not be read at all), and the diagnostic "path\nmessage(line)\n".
    const std::string& GetLoadMessage() const { return m_LoadMessage; }
    unsigned GetLoadLine() const { return m_LoadLine; }
    const std::string& GetLoadDiagnostic() const { return m_LoadDiagnostic; }
    // True when the file exists but could not be read or parsed.
    bool IsDamaged() const { return m_Damaged; }
    // Where Save moved a damaged file (Windows form); empty when it moved none.
    const std::string& GetKeptAsidePath() const { return m_KeptAsidePath; }

    // The whole file as Save writes it.
    std::string BuildText();

    // The largest file the reader takes. Settings and data-version files are a few
    // kilobytes; a file past this is refused before it is read.
    static constexpr uint64_t kMaxFileSize = 1024 * 1024;

private:
    void WriteNodes(std::string& out, const CXMLNode* parent, size_t depth) const;
    bool KeepDamagedFileAside(std::string* error);
    void Clear();
    void Parse(const std::vector<uint8_t>& bytes);
    CXMLNode* FindFirstEntered(CXMLNode* node, const std::string& path, size_t at) const;

    std::string m_Path;
    std::string m_Encoding = "Shift_JIS";
    std::string m_Version = "1.0";
    std::unique_ptr<CXMLNode> m_Root;
    // The number the next element entered gets.
    uint64_t m_NextOrder = 0;
    // Paths looked up so far and what they found (null: nothing). The program asks for
    // a fixed set of paths, so this stays small however large the document.
    std::map<std::string, CXMLNode*> m_Found;
    CCriticalSection m_Lock;

    std::string m_LoadMessage;
    unsigned m_LoadLine = 0;
    std::string m_LoadDiagnostic;
    bool m_Damaged = false;
    std::string m_KeptAsidePath;
};

// atol as the settings files were written for: leading white space, an optional sign,
// decimal digits; no digits give 0; values beyond 32 bits saturate.
int32_t XmlAtol(const std::string& text);
