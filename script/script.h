// One compiled script (".mes") with its program counter.
//
// The file holds S and C (u32, little-endian), the save-point table (S offsets), the
// choice-point table (C offsets) and the code; every pc, jump target and table entry is
// an offset into the code. Operands inside the code are big-endian (the machine reads
// them). Load checks the counts and every table entry against the file, so no later
// jump through a table leaves the code.
//
// Scripts are shared: the document's lists, its call stack, the machine's script
// functions and choice options, and a running instruction each hold a reference, so a
// script stays alive while anything still refers to it. The script archive lives while
// any script does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CArchiveManager;

class CScript {
public:
    CScript();
    virtual ~CScript();
    CScript(const CScript&) = delete;
    CScript& operator=(const CScript&) = delete;

    // The code byte at pc, then pc += advance (0 peeks). At or past the end of the code
    // it answers 0 and stays.
    virtual uint8_t ReadByte(uint32_t advance);
    virtual const std::string& GetName() const { return m_Name; }
    virtual uint32_t GetPc() const { return m_Pc; }
    // pc := the table entry; false (pc unchanged) when the script has no such entry.
    virtual bool JumpToSavePoint(uint32_t i);
    virtual bool JumpToChoicePoint(uint32_t i);
    virtual void SetPc(uint32_t pc) { m_Pc = pc; }
    virtual bool IsAttached() const { return m_Attached != 0; }
    virtual void SetAttached() { m_Attached = 1; }
    // The code at pc; the bytes up to GetCodeEnd() belong to the script.
    virtual const uint8_t* GetCodePtr() const;

    // Reads the member through the script archive (opened when there is none). Throws
    // CString with the archive's text, or with what is wrong with a damaged file.
    void Load(const std::string& name);
    // The same checks on bytes at hand.
    void LoadBytes(const std::string& name, std::vector<uint8_t> bytes);
    // A script whose code is another script's code from `pc` on, sharing its bytes, with
    // no tables (what attach runs execute).
    void LoadView(const std::string& name, const CScript& source, uint32_t pc);
    // The tables and code start, worked out again from the bytes (already checked).
    void ComputeLayout();

    uint32_t GetCodeSize() const { return m_CodeSize; }
    // The code's first byte and the byte just past its last; null before a load.
    const uint8_t* GetCode() const;
    const uint8_t* GetCodeEnd() const;
    uint32_t GetSavePointCount() const { return m_SavePointCount; }
    uint32_t GetChoicePointCount() const { return m_ChoicePointCount; }
    int32_t GetLine() const { return m_Line; }
    void SetLine(int32_t line) { m_Line = line; }
    void SetName(const std::string& name) { m_Name = name; }

    // How many scripts are alive in the process.
    static long GetLiveCount();

private:
    uint32_t ReadTableEntry(size_t table, uint32_t i) const;

    std::shared_ptr<const std::vector<uint8_t>> m_Bytes;
    bool m_IsView = false;
    size_t m_SavePointTable = 0;
    size_t m_ChoicePointTable = 0;
    size_t m_CodeStart = 0;
    uint32_t m_SavePointCount = 0;
    uint32_t m_ChoicePointCount = 0;
    uint32_t m_CodeSize = 0;
    uint32_t m_Pc = 0;
    uint8_t m_Attached = 0;
    std::string m_Name;
    int32_t m_Line = 0;
};

// The script archive: made on first need from the data-version file's script archive
// list and Encode switch; deleted with the last live script. Throws CExecException when
// an archive of the list is missing or the object cannot be made.
CArchiveManager* OpenScriptArchive();
// Null while it is not open.
CArchiveManager* GetScriptArchive();
