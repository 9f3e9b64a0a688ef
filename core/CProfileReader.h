#pragma once
#include "framework/Afx.h"

// Some bytes of a text held elsewhere.
struct TextRange {
    const char* pBegin;
    const char* pEnd;
    int Length() const { return static_cast<int>(pEnd - pBegin); }
};

// Reads an initialization file from its bytes as the profile functions read it, without
// converting them (a language file is in its language's code page, not the system's):
// lines end at LF (a CR before it is white space); leading and trailing white space of a
// line goes; "[name]" starts a section (up to the last "]", white space around the name
// does not count); a key line is "name = value", and a line without "=" is a key without
// a value; a UTF-8 byte-order mark before the first line is passed over. A name or a
// value stops at a zero byte; a value in matching quotes loses them.
// Which sections are read, and which of several keys of a name counts, the reader's class
// decides: the profile functions take the first of a name, without regard to case.
class CProfileReader {
public:
    CProfileReader() = default;
    virtual ~CProfileReader() { delete[] m_pText; }
    CProfileReader(const CProfileReader&) = delete;
    CProfileReader& operator=(const CProfileReader&) = delete;

    // Reads the file whole and hands on its lines; FALSE when it cannot be read. A file
    // larger than 1 MiB is no initialization file and is not read. The ranges handed on
    // point into bytes the reader keeps until it goes.
    BOOL ReadWholeFile(LPCSTR pszPath);
    // Hands on the lines of dwSize bytes at pText; the ranges point into them.
    void Read(const char* pText, DWORD dwSize);

protected:
    // A section begins: the number its keys are handed on with, or -1 to pass them over.
    virtual int OnSection(const TextRange& name) = 0;
    // A key line of section nSection; value is empty and bHasValue FALSE without "=".
    virtual void OnKey(int nSection, const TextRange& name, const TextRange& value, BOOL bHasValue) = 0;
    // A line before the first section, which the profile functions never read.
    virtual void OnLineBeforeSections(const TextRange&) {}

private:
    void ReadLine(const char* pBegin, const char* pEnd);

    char* m_pText = nullptr;
    // Keys before any section are in none.
    int m_nSection = -1;
    BOOL m_bSectionSeen = FALSE;
};

// Whether a name of the file is pszName, without regard to case.
BOOL IsProfileName(const TextRange& name, LPCSTR pszName);
// The longest start of a value that takes at most nLimit bytes, cut between characters
// of code page nCodePage, as a value read into a buffer of nLimit + 1 bytes.
TextRange LimitedValue(const TextRange& value, int nLimit, UINT nCodePage);
