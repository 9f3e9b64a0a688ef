#include "core/SetupMessages.h"

#include "core/CProfileReader.h"
#include "core/SetupState.h"

namespace {
struct MessageRow {
    LPCSTR pszKey;
    LPCSTR pszEnglish;
};

const MessageRow kMessages[kSetupMessageCount] = {
    {"CAPTION", "Setup"},
    {"RUNNING", "Another setup is already running. Finish it first, then start this setup again."},
    {"EMPTY", "Please type the folder to install to."},
    {"RELATIVE", "Please type a complete path that begins with a drive letter, such as C:\\, "
                 "or with a network share, such as \\\\server\\share."},
    {"BADNAME", "The path %s contains a folder name that is not allowed: a name cannot hold "
                "* ? \" < > | or a colon, and cannot end with a space or a dot."},
    {"TOOLONG", "The path is too long. Please choose a shorter one."},
    {"NODRIVE", "The drive of %s does not exist. Please choose another drive."},
    {"NOWRITE", "Setup cannot create or write to the folder %s. Please choose another folder."},
    {"NOSPACE", "There is not enough free space for %s. Setup needs %s."},
    {"ROOT", "Setup cannot install into %s, the top folder of a drive. Please choose a folder below it."},
    {"INPACKAGE", "The folder %s holds the setup package itself. Please choose a folder outside the package."},
    {"FOLDERNAME", "The program folder %s is not allowed: it must be a folder name, or names separated by "
                   "backslashes, below the Programs folder, without a drive, a leading backslash, . or .., "
                   "and a name cannot hold * ? \" < > | or a colon, and cannot end with a space or a dot."},
    {"ADMIN", "Setup needs administrator rights to install the driver and register the product. "
              "Please log on as an administrator and start Setup again."},
    {"FAILED", "Setup could not install %s of its items:"},
    {"MAYNOTWORK", "The product may not work as it should. Please remove the cause and run Setup again."},
    {"NOCHAR", "The name %s holds characters that this system cannot use in folder names. "
               "Please type it with other characters."},
    {"NOTEXTS", "The texts of this language cannot be read: Setup needs the file %s. "
                "Setup goes on in the language it shows."},
    {"INUSE", "These programs of the product are running, and Setup has to replace their files:%s"
              "Shall Setup close them now and go on? Choose No to go on without closing them: "
              "the files are then replaced when Windows restarts."},
    {"NOPROGRAMS", "Setup cannot find the Programs folder of your Start menu, where the shortcuts go. "
                   "Please log on as the user who will use the product and start Setup again."},
    {"ANSWERS", "The answer file %s cannot be used, and nothing has been installed: %s"},
};

const char kSection[] = "ERR";

// The value of one key in section "ERR" of a language file, as its bytes in the file's
// code page, whole: a message is not cut.
class MessageReader : public CProfileReader {
public:
    explicit MessageReader(LPCSTR pszKey) : m_pszKey(pszKey) {}
    // "" when the file gives no value.
    const CString& Value() const { return m_strValue; }

protected:
    int OnSection(const TextRange& name) override
    {
        if (m_bSectionSeen || !IsProfileName(name, kSection))
            return -1;
        m_bSectionSeen = TRUE;
        return 0;
    }
    void OnKey(int, const TextRange& name, const TextRange& value, BOOL bHasValue) override
    {
        if (m_bKeySeen || !IsProfileName(name, m_pszKey))
            return;
        m_bKeySeen = TRUE;
        if (bHasValue)
            m_strValue = CString(value.pBegin, value.Length());
    }

private:
    LPCSTR m_pszKey;
    CString m_strValue;
    BOOL m_bSectionSeen = FALSE;
    BOOL m_bKeySeen = FALSE;
};

UINT CodePageOf(LPCSTR pszLanguageCode)
{
    int nRow = LanguageRowOfCode(pszLanguageCode);
    return nRow >= 0 ? LanguageTable[nRow].nCodePage : CP_ACP;
}
}  // namespace

LPCSTR SetupMessageKey(SetupMessageId nId)
{
    return nId >= 0 && nId < kSetupMessageCount ? kMessages[nId].pszKey : "";
}

CWideText SetupMessageText(SetupMessageId nId, LPCSTR pszSourceFolder, LPCSTR pszLanguageCode)
{
    if (nId < 0 || nId >= kSetupMessageCount)
        return CWideText();
    // Windows 9x shows a message box's text in the system's character set only: a text of
    // another code page would be garbage there. A system that cannot convert the language's
    // code page would show nothing.
    const UINT nCodePage = CodePageOf(pszLanguageCode);
    const BOOL bShowable = AfxIsCodePageInstalled(nCodePage) &&
                           (AfxHasWideWindows() || nCodePage == CP_ACP || nCodePage == ::GetACP());
    if (bShowable && pszSourceFolder && pszSourceFolder[0] && pszLanguageCode && pszLanguageCode[0]) {
        MessageReader reader(kMessages[nId].pszKey);
        reader.ReadWholeFile(LanguageFilePath(pszSourceFolder, pszLanguageCode));
        if (!reader.Value().IsEmpty())
            return CWideText(reader.Value(), nCodePage);
    }
    // Plain ASCII, the same in every code page.
    return CWideText(kMessages[nId].pszEnglish, CP_ACP);
}

CWideText SetupMessageText(SetupMessageId nId)
{
    return SetupMessageText(nId, g_szSourceFolder, g_pszLanguageCode);
}

CWideText UnusableTextsMessage(LPCSTR pszFile)
{
    // Built in and in English: the package's own texts are what is missing. The path is
    // the launcher's, in the system code page; it is never a format.
    CWideText text(L"The setup package is damaged: the texts of its language files cannot be read. "
                   L"Setup needs the file ", CP_ACP);
    text += CWideText::FromAnsi(pszFile);
    text += L". Please get a complete copy of the package and start Setup again.";
    return text;
}

CWideText SourceTooLongMessage(int nLength)
{
    WCHAR szLength[16];
    wsprintfW(szLength, L"%d", nLength);
    WCHAR szLongest[16];
    wsprintfW(szLongest, L"%d", kLongestSourceFolder);
    CWideText text(L"The path of the setup package's folder is too long: it has ", CP_ACP);
    text += szLength;
    text += L" characters, and Setup can read its files from a folder of at most ";
    text += szLongest;
    text += L". Please copy the package to a folder with a shorter path and start Setup from there.";
    return text;
}
