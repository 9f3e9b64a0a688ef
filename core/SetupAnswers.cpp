/*
 * Reads the answer file of the source folder into a SetupAnswers record and works out where the
 * run's log goes. ReadSetupAnswers resets the record, has ReadAnswerText load and decode the file,
 * and that feeds a CAnswerReader, whose callbacks keep the raw value of each known key.
 * ReadSetupAnswers then checks the values one by one. Faults do not stop the reading: they gather
 * in answers.problems, so one run can report several. FALSE means that there is no such file; with
 * TRUE the mode is something other than answerNone, even when the file could not be read.
 */
#include "core/SetupAnswers.h"

#include <cstring>
#include <initializer_list>
#include <new>
#include "core/CProfileReader.h"
#include "framework/CFile.h"
#include "framework/CStringArray.h"
#include "framework/CWideText.h"
#include "core/TextCatalogue.h"
#include "framework/Paths.h"

const char kAnswerFileName[] = "unattend.ini";
const char kAnswerSection[] = "Setup";
// A relative name, which RunLogPathOf places in the temporary folder.
const char kDefaultRunLogName[] = "wizsetup.log";

namespace {
// The order is shared with the key enum in ReadSetupAnswers, which indexes values and given by it;
// a new key goes into both at the same place.
const char* const kKeys[] = {"Mode", "Language", "Type", "Target", "ProgramFolder", "Restart", "Log", "FilesInUse"};
const int kKeyCount = sizeof kKeys / sizeof kKeys[0];

// A copy of its own: a TextRange points into the file's text, which is freed before the values are
// checked.
CString Text(const TextRange& range) { return CString(range.pBegin, range.Length()); }
// A value's UTF-8 bytes in the system code page; FALSE when they are not UTF-8 or a
// character has no equivalent there.
BOOL Utf8ToSystemCodePage(const TextRange& value, CString& str);

class CAnswerReader : public CProfileReader {
public:
    explicit CAnswerReader(SetupAnswers& answers) : m_answers(answers) {}

    CString values[kKeyCount];
    // Tells a key with an empty value, such as "Target=", from a key that is missing.
    BOOL given[kKeyCount] = {};
    BOOL bSetupSeen = FALSE;
    // The values' bytes are UTF-8 (the file began with a byte-order mark) rather than the
    // system code page's.
    BOOL bUtf8 = FALSE;

protected:
    int OnSection(const TextRange& name) override
    {
        if (IsProfileName(name, kAnswerSection)) {
            // A second [Setup] adds to the first, as the profile functions read it.
            bSetupSeen = TRUE;
            return 0;
        }
        Problem("[" + Text(name) + "]: no such section; the setup reads [Setup] only");
        return -1;
    }

    void OnLineBeforeSections(const TextRange& line) override
    {
        if (!IsComment(line))
            Problem(Text(line) + ": before [Setup], never read");
    }

    void OnKey(int, const TextRange& name, const TextRange& value, BOOL) override
    {
        // A commented-out line such as ";Mode=silent" arrives here as a key whose name begins with
        // the semicolon.
        if (IsComment(name))
            return;
        for (int i = 0; i < kKeyCount; ++i) {
            if (!IsProfileName(name, kKeys[i]))
                continue;
            if (given[i]) {
                Problem(CString(kKeys[i]) + ": given twice");
                return;
            }
            // Set before the conversion, so a value that cannot be converted still counts as
            // given. It is then checked as an empty text, and Mode, for one, gets a second
            // problem. With a repeated key the first value stays.
            given[i] = TRUE;
            if (!bUtf8) {
                values[i] = Text(value);
            } else if (!Utf8ToSystemCodePage(value, values[i])) {
                Problem(CString(kKeys[i]) + ": holds characters that this system's code page cannot hold, "
                                            "or is not UTF-8 as the file's byte-order mark says");
                // The problem refuses the file; the value is not taken.
                values[i].Empty();
            }
            return;
        }
        Problem(Text(name) + ": no such key");
    }

private:
    static BOOL IsComment(const TextRange& text) { return text.Length() > 0 && (*text.pBegin == ';' || *text.pBegin == '#'); }
    void Problem(const CString& strText) { m_answers.problems.Add(strText); }

    SetupAnswers& m_answers;
};

// One character of UTF-8 at p (before pEnd), stepped over; FALSE when the bytes are not
// UTF-8. By hand: Windows 95 converts no UTF-8.
BOOL NextUtf8(const unsigned char*& p, const unsigned char* pEnd, unsigned long& nChar)
{
    unsigned c = *p++;
    // The lead byte tells how many bytes follow; a stray continuation byte or one from 0xF8 up
    // gives -1. The mask below keeps the lead's payload bits: for C3 A9 one byte follows, 0xC3 &
    // 0x1F is 3, and (3 << 6) | 0x29 is 0xE9.
    int nMore = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (nMore < 0)
        return FALSE;
    nChar = nMore == 0 ? c : c & (0x3F >> nMore);
    for (int i = 0; i < nMore; ++i) {
        if (p == pEnd || (*p & 0xC0) != 0x80)
            return FALSE;
        nChar = (nChar << 6) | (*p++ & 0x3F);
    }
    // The least character that needs each length. C0 80 decodes to 0, below 0x80, and is refused
    // as too long a form; surrogates and numbers above 0x10FFFF are refused too.
    static const unsigned long kLeast[] = {0, 0x80, 0x800, 0x10000};
    return nChar >= kLeast[nMore] && nChar <= 0x10FFFF && (nChar < 0xD800 || nChar > 0xDFFF);
}

BOOL Utf8ToSystemCodePage(const TextRange& value, CString& str)
{
    const int nLength = value.Length();
    // Two units per byte are enough: each step below takes at least one byte and stores at most
    // two units, even the step that fails. The extra unit is for the terminator.
    WCHAR* pWide = new (std::nothrow) WCHAR[static_cast<size_t>(nLength) * 2 + 1];
    if (!pWide)
        return FALSE;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(value.pBegin);
    const unsigned char* pEnd = p + nLength;
    int n = 0;
    BOOL bOk = TRUE;
    while (bOk && p < pEnd) {
        unsigned long nChar = 0;
        bOk = NextUtf8(p, pEnd, nChar);
        if (nChar >= 0x10000) {
            // A character above 0xFFFF becomes a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
            // which gives D83D and DE00.
            pWide[n++] = static_cast<WCHAR>(0xD800 + ((nChar - 0x10000) >> 10));
            pWide[n++] = static_cast<WCHAR>(0xDC00 + ((nChar - 0x10000) & 0x3FF));
        } else {
            pWide[n++] = static_cast<WCHAR>(nChar);
        }
    }
    pWide[n] = 0;
    str.Empty();
    // An empty value needs no conversion and succeeds as an empty text.
    if (bOk && n > 0)
        bOk = CWideText(pWide, CP_ACP).ToSystemCodePage(str);
    delete[] pWide;
    return bOk;
}

// UTF-16 text (little-endian, or big-endian when bBigEndian) as UTF-8, encoded by hand;
// FALSE when a surrogate has no partner or there is no memory.
BOOL Utf16ToUtf8(const unsigned char* p, DWORD dwSize, BOOL bBigEndian, char*& pText, DWORD& dwText)
{
    const DWORD nUnits = dwSize / 2;
    // The worst case is three bytes for one unit. On success the caller owns the buffer and must
    // delete[] it; on failure it is null.
    pText = new (std::nothrow) char[static_cast<size_t>(nUnits) * 3 + 1];
    if (!pText)
        return FALSE;
    char* q = pText;
    for (DWORD i = 0; i < nUnits; ++i) {
        auto unit = [&](DWORD k) {
            return bBigEndian ? static_cast<unsigned>(p[2 * k] << 8 | p[2 * k + 1])
                              : static_cast<unsigned>(p[2 * k + 1] << 8 | p[2 * k]);
        };
        unsigned long c = unit(i);
        // The index is tested before the next unit is read, so a high surrogate at the very end
        // counts as unpaired. D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is 0x1F600, and the
        // second unit is stepped over.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < nUnits && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            delete[] pText;
            pText = nullptr;
            return FALSE;
        }
        // The lead byte takes the top bits and each further byte six more: 0x20AC becomes E2 82
        // AC.
        if (c < 0x80) {
            *q++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *q++ = static_cast<char>(0xC0 | (c >> 6));
            *q++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *q++ = static_cast<char>(0xE0 | (c >> 12));
            *q++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *q++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Four bytes: the buffer holds three per unit, and this character took two units.
            *q++ = static_cast<char>(0xF0 | (c >> 18));
            *q++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *q++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *q++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    dwText = static_cast<DWORD>(q - pText);
    return TRUE;
}

// Reads the answer file into the reader: bytes of the system code page, UTF-8 after its
// byte-order mark, or UTF-16 after its mark (read as UTF-8). FALSE, with why in strWhy,
// when it cannot be read.
BOOL ReadAnswerText(LPCSTR pszPath, CAnswerReader& reader, char*& pText, CString& strWhy)
{
    // On success pText holds the text that was read and belongs to the caller, who may free it
    // once the values are copied. The failing paths leave nothing in it to free.
    CFile file;
    if (!file.Open(pszPath, CFile::modeRead | CFile::shareDenyWrite)) {
        strWhy = "cannot be opened";
        return FALSE;
    }
    const DWORD kLimit = 1024 * 1024;
    DWORD dwSize = ::GetFileSize(file.m_hFile, nullptr);
    if (dwSize == INVALID_FILE_SIZE || dwSize > kLimit) {
        strWhy = "larger than an answer file can be (1 MiB)";
        return FALSE;
    }
    char* pBytes = new (std::nothrow) char[dwSize + 1];
    // A short read counts as a failure, so a part of the file is not taken for the whole.
    if (!pBytes || file.Read(pBytes, dwSize) != dwSize) {
        delete[] pBytes;
        strWhy = "cannot be read";
        return FALSE;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pBytes);
    const BOOL bLittle = dwSize >= 2 && p[0] == 0xFF && p[1] == 0xFE;
    const BOOL bBig = dwSize >= 2 && p[0] == 0xFE && p[1] == 0xFF;
    if (bLittle || bBig) {
        DWORD dwText = 0;
        BOOL bOk = Utf16ToUtf8(p + 2, dwSize - 2, bBig, pText, dwText);
        delete[] pBytes;
        if (!bOk) {
            strWhy = "not UTF-16 text, as its byte-order mark says";
            return FALSE;
        }
        // Must be set before Read, because OnKey looks at it while Read runs.
        reader.bUtf8 = TRUE;
        reader.Read(pText, dwText);
        return TRUE;
    }
    pText = pBytes;
    reader.bUtf8 = dwSize >= 3 && std::memcmp(pBytes, "\xEF\xBB\xBF", 3) == 0;
    reader.Read(pText, dwSize);
    return TRUE;
}

// Whether a relative path climbs out of the folder it is relative to: a ".." name.
BOOL ClimbsOut(LPCSTR pszPath)
{
    for (LPCSTR p = pszPath; *p;) {
        LPCSTR pName = p;
        // CharNextA steps over double-byte characters whole; in some code pages their second byte
        // has the value of a backslash and would split a name.
        while (*p && *p != '\\' && *p != '/')
            p = CharNextA(p);
        // Only a name of exactly two dots counts: "a\..\b" climbs, "..b" does not.
        if (p - pName == 2 && pName[0] == '.' && pName[1] == '.')
            return TRUE;
        if (*p)
            ++p;
    }
    return FALSE;
}

// Whether a full path lies in the package's folder (or is it): a log there would replace
// a file of the package.
BOOL IsInFolder(LPCSTR pszPath, LPCSTR pszFolder)
{
    char szPath[kPathBufferSize], szFolder[kPathBufferSize];
    LPSTR pszFile = nullptr;
    // "D:" alone would resolve to the current folder of that drive; with the backslash it is the
    // root.
    CString strFolder = IsDriveOnly(pszFolder) ? CString(pszFolder) + "\\" : CString(pszFolder);
    DWORD n = GetFullPathNameA(pszPath, sizeof szPath, szPath, &pszFile);
    DWORD m = GetFullPathNameA(strFolder, sizeof szFolder, szFolder, &pszFile);
    // A path that cannot be resolved counts as inside, so that the log is refused.
    if (n == 0 || n >= sizeof szPath || m == 0 || m >= sizeof szFolder)
        return TRUE;
    CString strFull = TidyFolderPath(szFolder);
    CStringArray chain;
    FolderChain(TidyFolderPath(szPath), chain);
    // Whole paths are compared and not a leading piece of text, so "D:\setup2\a.log" is not taken
    // to lie in "D:\setup".
    for (int i = 0; i < chain.GetSize(); ++i)
        if (lstrcmpiA(chain[i], strFull) == 0)
            return TRUE;
    return FALSE;
}

// The index of pszValue in a list of words (without regard to case), or -1.
int WordIndex(const CString& strValue, std::initializer_list<LPCSTR> words)
{
    int i = 0;
    for (LPCSTR pszWord : words) {
        if (strValue.CompareNoCase(pszWord) == 0)
            return i;
        ++i;
    }
    return -1;
}

// Gives, for instance, "Type=3: not a value the setup takes (1 or 2)".
CString BadValue(LPCSTR pszKey, const CString& strValue, LPCSTR pszAllowed)
{
    return CString(pszKey) + "=" + strValue + ": not a value the setup takes (" + pszAllowed + ")";
}
}  // namespace

CString AnswerFilePath(LPCSTR pszSourceFolder)
{
    return CString(pszSourceFolder) + "\\" + kAnswerFileName;
}

BOOL ReadSetupAnswers(LPCSTR pszSourceFolder, SetupAnswers& answers)
{
    // Everything is reset first, so a record used before carries nothing over, and a missing file
    // leaves answerNone. -1 stands for an answer not given, and so does 0 for the setup type.
    answers.nMode = answerNone;
    answers.nLanguageRow = -1;
    answers.nSetupType = 0;
    answers.nRestart = -1;
    answers.nFilesInUse = -1;
    answers.bHasTarget = answers.bHasProgramFolder = FALSE;
    answers.strTarget.Empty();
    answers.strProgramFolder.Empty();
    answers.strLog.Empty();
    answers.problems.RemoveAll();
    CString strPath = AnswerFilePath(pszSourceFolder);
    DWORD dwAttributes = GetFileAttributesA(strPath);
    if (dwAttributes == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    CAnswerReader reader(answers);
    char* pText = nullptr;
    // Stands for the case where the folder test already decides and ReadAnswerText is not called;
    // otherwise that function puts its own reason here.
    CString strWhy = "a folder, not a file";
    if ((dwAttributes & FILE_ATTRIBUTE_DIRECTORY) || !ReadAnswerText(strPath, reader, pText, strWhy)) {
        delete[] pText;
        answers.problems.Add(CString(kAnswerFileName) + ": " + strWhy);
        // The file is there but unusable: a mode other than answerNone keeps this apart from
        // having no answer file.
        answers.nMode = answerSilent;
        return TRUE;
    }
    delete[] pText;
    if (!reader.bSetupSeen)
        answers.problems.Add(CString(kAnswerFileName) + ": no section [Setup]");
    enum { keyMode, keyLanguage, keyType, keyTarget, keyProgramFolder, keyRestart, keyLog, keyFilesInUse };
    const CString* v = reader.values;

    if (!reader.given[keyMode]) {
        answers.problems.Add("Mode: missing (silent, progress or answered)");
    } else {
        // The index is added to answerSilent, so the words must stand in the order of the
        // AnswerMode values: "progress" is index 1 and gives answerSilent + 1.
        int n = WordIndex(v[keyMode], {"silent", "progress", "answered"});
        if (n < 0)
            answers.problems.Add(BadValue("Mode", v[keyMode], "silent, progress or answered"));
        else
            answers.nMode = static_cast<AnswerMode>(answerSilent + n);
    }
    if (reader.given[keyLanguage]) {
        answers.nLanguageRow = LanguageRowOfCode(v[keyLanguage]);
        if (answers.nLanguageRow < 0 || v[keyLanguage].IsEmpty())
            answers.problems.Add(BadValue("Language", v[keyLanguage], "a language code such as enu or deu"));
    }
    if (reader.given[keyType]) {
        int n = WordIndex(v[keyType], {"1", "2"});
        if (n < 0)
            answers.problems.Add(BadValue("Type", v[keyType], "1 or 2"));
        // "1" gives 1 and "2" gives 2; a refused value has index -1 and falls back to 0, as if not
        // given.
        answers.nSetupType = n + 1;
    }
    // Taken as written, even when empty; bHasTarget says whether the key was there.
    answers.bHasTarget = reader.given[keyTarget];
    answers.strTarget = v[keyTarget];
    if (reader.given[keyProgramFolder]) {
        answers.bHasProgramFolder = TRUE;
        answers.strProgramFolder = v[keyProgramFolder];
        if (answers.strProgramFolder.IsEmpty())
            answers.problems.Add("ProgramFolder: empty");
    }
    if (reader.given[keyRestart]) {
        int n = WordIndex(v[keyRestart], {"later", "now"});
        if (n < 0)
            answers.problems.Add(BadValue("Restart", v[keyRestart], "now or later"));
        // The order of the words makes 0 "later" and 1 "now"; a refused value leaves -1.
        answers.nRestart = n;
    }
    if (reader.given[keyFilesInUse]) {
        answers.nFilesInUse = WordIndex(v[keyFilesInUse], {"close", "restart"});
        if (answers.nFilesInUse < 0)
            answers.problems.Add(BadValue("FilesInUse", v[keyFilesInUse], "close or restart"));
    }
    if (reader.given[keyLog]) {
        // Only a log that may be written is kept: a refused one leaves the default log.
        const CString& strLog = v[keyLog];
        // An unchanged count after the tests below means that none of them refused the log. Their
        // order matters for the message: a path that could not be formed is empty, and IsInFolder
        // would report it as lying in the package.
        const int nBefore = answers.problems.GetSize();
        if (strLog.IsEmpty())
            answers.problems.Add("Log: empty (leave the key out for the default log)");
        else if (!IsAbsolutePath(strLog) && ClimbsOut(strLog))
            answers.problems.Add("Log=" + strLog + ": leaves the temporary folder (no .. in a relative path)");
        else if (RunLogPathOf(strLog).IsEmpty())
            answers.problems.Add("Log=" + strLog + ": too long for a path");
        else if (IsInFolder(RunLogPathOf(strLog), pszSourceFolder))
            answers.problems.Add("Log=" + strLog + ": inside the setup package's folder, whose files it would replace");
        if (answers.problems.GetSize() == nBefore)
            answers.strLog = strLog;
    }
    // Without a valid mode nothing may run, not even the wizard.
    if (answers.problems.GetSize() > 0 && answers.nMode == answerNone)
        answers.nMode = answerSilent;
    return TRUE;
}

CString DefaultRunLogPath()
{
    return RunLogPathOf(kDefaultRunLogName);
}

// An empty result means that no usable path could be formed. An absolute path is returned as it
// stands if it fits the path buffer; any other goes below the temporary folder.
CString RunLogPathOf(const CString& strLog)
{
    if (IsAbsolutePath(strLog))
        return strLog.GetLength() < kPathBufferSize ? strLog : CString();
    char szTemp[kPathBufferSize];
    // 0 is a failure; a result of the buffer size or more is the size needed, with no usable path
    // in szTemp.
    DWORD n = GetTempPathA(sizeof szTemp, szTemp);
    if (n == 0 || n >= sizeof szTemp)
        return CString();
    char szPath[kPathBufferSize];
    // GetTempPath ends in a backslash.
    LPCSTR pszRelative = strLog;
    // A leading backslash would double the one before it: "C:\Temp\" and "\a.log" give
    // "C:\Temp\a.log".
    while (*pszRelative == '\\')
        ++pszRelative;
    // A joined path that is too long is refused and not cut, since a cut one would name another
    // file.
    if (!FormatBounded(szPath, sizeof szPath, "%s%s", szTemp, pszRelative))
        return CString();
    return CString(szPath);
}
