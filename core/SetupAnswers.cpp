#include "core/SetupAnswers.h"

#include <initializer_list>
#include "core/CProfileReader.h"
#include "core/TextCatalogue.h"
#include "framework/Paths.h"

const char kAnswerFileName[] = "unattend.ini";
const char kAnswerSection[] = "Setup";

namespace {
const char* const kKeys[] = {"Mode", "Language", "Type", "Target", "ProgramFolder", "Restart", "Log", "FilesInUse"};
const int kKeyCount = sizeof kKeys / sizeof kKeys[0];

CString Text(const TextRange& range) { return CString(range.pBegin, range.Length()); }

class CAnswerReader : public CProfileReader {
public:
    explicit CAnswerReader(SetupAnswers& answers) : m_answers(answers) {}

    CString values[kKeyCount];
    BOOL given[kKeyCount] = {};

protected:
    int OnSection(const TextRange& name) override
    {
        if (IsProfileName(name, kAnswerSection)) {
            // A second [Setup] adds to the first, as the profile functions read it.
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
        if (IsComment(name))
            return;
        for (int i = 0; i < kKeyCount; ++i) {
            if (!IsProfileName(name, kKeys[i]))
                continue;
            if (given[i]) {
                Problem(CString(kKeys[i]) + ": given twice");
                return;
            }
            given[i] = TRUE;
            values[i] = Text(value);
            return;
        }
        Problem(Text(name) + ": no such key");
    }

private:
    static BOOL IsComment(const TextRange& text) { return text.Length() > 0 && (*text.pBegin == ';' || *text.pBegin == '#'); }
    void Problem(const CString& strText) { m_answers.problems.Add(strText); }

    SetupAnswers& m_answers;
};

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
    if ((dwAttributes & FILE_ATTRIBUTE_DIRECTORY) || !reader.ReadWholeFile(strPath)) {
        answers.problems.Add(CString(kAnswerFileName) + ": cannot be read");
        return TRUE;
    }
    enum { keyMode, keyLanguage, keyType, keyTarget, keyProgramFolder, keyRestart, keyLog, keyFilesInUse };
    const CString* v = reader.values;

    if (!reader.given[keyMode]) {
        answers.problems.Add("Mode: missing (silent, progress or answered)");
    } else {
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
        answers.nSetupType = n + 1;
    }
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
        answers.nRestart = n;
    }
    if (reader.given[keyFilesInUse]) {
        answers.nFilesInUse = WordIndex(v[keyFilesInUse], {"close", "restart"});
        if (answers.nFilesInUse < 0)
            answers.problems.Add(BadValue("FilesInUse", v[keyFilesInUse], "close or restart"));
    }
    if (reader.given[keyLog]) {
        answers.strLog = v[keyLog];
        if (answers.strLog.IsEmpty())
            answers.problems.Add("Log: empty (leave the key out for no log)");
        else if (RunLogPathOf(answers.strLog).IsEmpty())
            answers.problems.Add("Log=" + answers.strLog + ": too long for a path");
    }
    // Without a valid mode nothing may run, not even the wizard.
    if (answers.problems.GetSize() > 0 && answers.nMode == answerNone)
        answers.nMode = answerSilent;
    return TRUE;
}

CString RunLogPathOf(const CString& strLog)
{
    if (IsAbsolutePath(strLog))
        return strLog.GetLength() < kPathBufferSize ? strLog : CString();
    char szTemp[kPathBufferSize];
    DWORD n = GetTempPathA(sizeof szTemp, szTemp);
    if (n == 0 || n >= sizeof szTemp)
        return CString();
    char szPath[kPathBufferSize];
    // GetTempPath ends in a backslash.
    LPCSTR pszRelative = strLog;
    while (*pszRelative == '\\')
        ++pszRelative;
    if (!FormatBounded(szPath, sizeof szPath, "%s%s", szTemp, pszRelative))
        return CString();
    return CString(szPath);
}
