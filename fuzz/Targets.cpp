/*
 * Hands one input of bytes to each of the parsers that read files from outside, through the
 * functions listed in kTargets. A target either parses the bytes where they lie or stores them
 * with PutFile under the name its parser opens, then calls the parser and uses what it gave.
 * PrepareContext has to run first, because it fills the folder and language code that the targets
 * read and sets the engine's language. The targets share the engine's global folders, catalogue
 * and log, so each sets what it needs and frees or closes it before the next input.
 */
#include "Targets.h"
#include "MemoryFiles.h"

#include <windows.h>
#include <string>
#include <vector>
#include "core/CProfileReader.h"
#include "core/ProductDescription.h"
#include "core/SetupAnswers.h"
#include "core/SetupMessages.h"
#include "core/SetupState.h"
#include "core/TextCatalogue.h"
#include "core/PackageText.h"
#include "engine/CSetupFolders.h"
#include "engine/InstallLog.h"
#include "engine/ProductRegistration.h"
#include "engine/Shortcuts.h"
#include "framework/CString.h"
#include "framework/PathText.h"
#include "pkgcheck/ExportTable.h"
#include "RemoveLog.h"
#include "pkgcheck/Finding.h"
#include "pkgcheck/PackageCheck.h"
#include "pkgcheck/ProfileFile.h"

namespace {
// Uses every name and value the way the setup's readers do.
class TouchingReader : public CProfileReader {
public:
    // Running sum of everything touched; it also picks what OnSection returns, so one input always
    // takes the same path through a fresh reader.
    size_t nTouched = 0;

protected:
    int OnSection(const TextRange& name) override
    {
        nTouched += IsProfileName(name, "Icons") + name.Length();
        // Gives -1 for sums divisible by 3 and otherwise a number from 0 to 6, so the input itself
        // varies the answer. A first section name of 4 characters that is not "Icons" gives 4.
        return nTouched % 3 == 0 ? -1 : static_cast<int>(nTouched % 7);
    }
    void OnKey(int, const TextRange& name, const TextRange& value, BOOL) override
    {
        nTouched += IsProfileName(name, "Main");
        // The double-byte code pages 932 and 950 are tried under every system code page, so the
        // cutting at 259 runs with lead bytes in each run.
        for (UINT nCodePage : {GetACP(), 932u, 950u})
            nTouched += LimitedValue(value, 259, nCodePage).Length();
        CString strValue(value.pBegin, value.Length());
        nTouched += strValue.CompareNoCase("ptrtray.exe") == 0;
        // The sum is unsigned, so a negative position only wraps it.
        nTouched += strValue.Find('\\') + strValue.ReverseFind('%');
    }
    void OnLineBeforeSections(const TextRange& line) override { nTouched += line.Length(); }
};

// Reads the input in place, without a file, so a read past its last byte meets the no-access page
// at once.
void RunProfileReader(const FuzzContext&, const unsigned char* p, size_t n)
{
    TouchingReader reader;
    reader.Read(reinterpret_cast<const char*>(p), static_cast<DWORD>(n));
}

// setupm.ini as the setup reads it: the product description, the default target folder,
// the package test and the "Icons" entries.
void RunProductDescription(const FuzzContext& context, const unsigned char* p, size_t n)
{
    if (!context.PutFile("setupm.ini", p, n))
        return;
    // Set again for every input, since other targets write the same globals; lstrcpynA cuts a
    // longer path and still ends it with a null.
    lstrcpynA(g_szSourceFolder, context.folder.c_str(), kPathBufferSize);
    lstrcpynA(g_szTargetFolder, "C:\\Program Files", kPathBufferSize);
    ReadProductDescription();
    IsSetupPackage(context.folder.c_str());
    LongestShortcutName();
    // Thousands of inputs run in one process, so the description is released before the next one
    // is read.
    FreeProductDescription();
}

// One "Icons" value and the link name made of it.
void RunIconEntry(const FuzzContext&, const unsigned char* p, size_t n)
{
    IconEntry entry;
    // The whole input counts as a single value, line breaks included, although the seeds are
    // complete setupm.ini files.
    CString strValue(reinterpret_cast<const char*>(p), static_cast<int>(n));
    if (ParseIconEntry(strValue, entry))
        FormatPackageText(entry.strName, "Settings");
}

// The language file of the system's language: the catalogue, with the English file for
// what it lacks, and the setup's messages.
void RunLanguageFile(const FuzzContext& context, const unsigned char* p, size_t n)
{
    // Must name the language that PrepareContext put in g_pszLanguageCode. With "enu" the input
    // takes the place of the English file itself.
    const std::string name = "txt-0001\\wizardtx." + context.languageCode;
    if (!context.PutFile(name.c_str(), p, n))
        return;
    lstrcpynA(g_szSourceFolder, context.folder.c_str(), kPathBufferSize);
    LoadTextCatalogue();
    for (int i = 0; i < kCatalogueEntryCount; ++i) {
        CatalogueTextW(static_cast<CatalogueEntry>(i));
        CatalogueSystemText(static_cast<CatalogueEntry>(i));
    }
    for (int i = 0; i < kSetupMessageCount; ++i)
        SetupMessageText(static_cast<SetupMessageId>(i), context.folder.c_str(), context.languageCode.c_str());
    FreeTextCatalogue();
}

void RunAnswerFile(const FuzzContext& context, const unsigned char* p, size_t n)
{
    if (!context.PutFile("unattend.ini", p, n))
        return;
    SetupAnswers answers;
    if (ReadSetupAnswers(context.folder.c_str(), answers))
        RunLogPathOf(answers.strLog);
}

// remove00.log of an earlier installation as a reinstall reads it: the log's own reader
// and the folders' one, the records this run writes again, the size, the closing write.
void RunEarlierLog(const FuzzContext& context, const unsigned char* p, size_t n)
{
    if (!context.PutFile("remove00.log", p, n))
        return;
    const std::string path = context.PathOf("remove00.log");
    CSetupFolders folders;
    // The folders read the input before CreateInstallLog gets the same path, because the calls
    // from there to CloseInstallLog may change the file.
    folders.ReadEarlierLog(path.c_str());
    folders.IsOwn(CString(context.folder.c_str()));
    lstrcpynA(g_szTargetFolder, context.folder.c_str(), kPathBufferSize);
    if (!CreateInstallLog(path.c_str()))
        return;
    // A text of the input itself, so that a record is written again.
    CString strFirst;
    // Leaves out the first and last byte: the 5 bytes "Xabc" and a line feed give "abc". With 2
    // bytes or fewer the text stays empty, and n - 2 cannot wrap.
    if (n > 2)
        strFirst = CString(reinterpret_cast<const char*>(p) + 1, static_cast<int>(n - 2));
    folders.IsOwn(strFirst);
    AppendLogRecord(logFolder, strFirst);
    AppendLogRecord(logFile, path.c_str());
    AppendLogRecordAhead(logShortcut, "C:\\links\\Nimbrel Mouse.lnk");
    EarlierLogNames(logFile, strFirst);
    // Takes back the folder record appended above with the same text, so both adding and
    // forgetting run on one log.
    ForgetLogRecord(logFolder, strFirst);
    InstalledSizeKB();
    CloseInstallLog();
}

// The package checker's export reader.
void RunExportTable(const FuzzContext& context, const unsigned char* p, size_t n)
{
    if (!context.PutFile("library.dll", p, n))
        return;
    std::vector<std::string> names;
    ReadExportNames(context.PathOf("library.dll"), names);
}

// The package checker on setupm.ini: its own reader of the file and the checks of the
// description, the shortcuts and their paths.
void RunCheckedDescription(const FuzzContext& context, const unsigned char* p, size_t n)
{
    if (!context.PutFile("setupm.ini", p, n))
        return;
    // Both checks add to the same list, and the second runs whatever the first has found; the
    // findings are then dropped.
    CFindings findings;
    CheckProductDescription(context.folder, findings);
    CheckShortcutPaths(context.folder, findings);
}

// The package checker's reader of an initialization file in a double-byte code page.
void RunCheckedProfile(const FuzzContext& context, const unsigned char* p, size_t n)
{
    if (!context.PutFile("checked.ini", p, n))
        return;
    CProfileFile file;
    if (file.Load(context.PathOf("checked.ini"), 932))
        file.Value("DLG", "P31", 16);
}
}  // namespace

// remove00.log as the uninstaller reads it: the whole log checked, then every record's text
// read to its end, as the removal reads it.
void RunRemoveLog(const FuzzContext&, const unsigned char* p, size_t n)
{
    RemoveLog log;
    if (!ParseRemoveLog(reinterpret_cast<const char*>(p), n, log))
        return;
    // Volatile keeps the compiler from dropping the sums, and with them the reads of each record's
    // text that this loop is there to make.
    volatile unsigned sum = 0;
    for (size_t i = 0; i < log.Count(); ++i) {
        const RemoveRecord& record = log[i];
        for (size_t j = 0; j < record.length; ++j)
            sum += static_cast<unsigned char>(record.text[j]);
        IsRemovePathText(record.text, record.length);
    }
}

// uninst.un2 as the uninstaller reads it: every text it asks for.
void RunUninstallTexts(const FuzzContext&, const unsigned char* p, size_t n)
{
    UninstallTexts texts;
    if (!ParseUninstallTexts(reinterpret_cast<const char*>(p), n, texts))
        return;
    texts.CodePage();
    volatile unsigned sum = 0;
    // Each text is read up to its null, so one that lacks its end is read on beyond it; a key
    // without a text gives null and is skipped.
    for (const char* key : {"CodePage", "Confirm", "Done", "Failed", "Damaged", "AtRestart", "Title", "missing"}) {
        if (const char* value = texts.Get(key))
            for (const char* q = value; *q; ++q)
                sum += static_cast<unsigned char>(*q);
    }
}

// The targets run in the order of the rows. A name also feeds the mutator's start state and names
// the seed, replay and crash folders, so renaming a row changes its inputs and where they are
// looked for.
const FuzzTarget kTargets[] = {
    {"profile", "setupm.ini;txt-0001\\wizardtx.*;txt-0001\\uninst.*", RunProfileReader},
    {"product", "setupm.ini", RunProductDescription},
    {"icons", "setupm.ini", RunIconEntry},
    {"language", "txt-0001\\wizardtx.*", RunLanguageFile},
    {"answers", "", RunAnswerFile},
    {"earlierlog", "@log", RunEarlierLog},
    {"exports", "*.dll;*.exe", RunExportTable},
    {"checkini", "setupm.ini", RunCheckedDescription},
    {"checkprofile", "txt-0001\\wizardtx.*;txt-0001\\uninst.*", RunCheckedProfile},
    {"removelog", "@log", RunRemoveLog},
    {"uninsttexts", "txt-0001\\uninst.*", RunUninstallTexts},
};
const int kTargetCount = sizeof kTargets / sizeof kTargets[0];

bool FuzzContext::PutFile(const char* pszName, const unsigned char* p, size_t n) const
{
    if (bMemoryFiles)
        return memfiles::Serve(PathOf(pszName), p, n);
    // CREATE_ALWAYS empties the file first, so a short input never keeps the tail of a longer one
    // before it.
    HANDLE hFile = CreateFileA(PathOf(pszName).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwWritten = 0;
    // An empty input succeeds with the empty file just created; otherwise a partial write counts
    // as a failure.
    const bool ok = n == 0 || (WriteFile(hFile, p, static_cast<DWORD>(n), &dwWritten, nullptr) && dwWritten == n);
    // The handle shares nothing, so the parser could not open the file until it is closed.
    CloseHandle(hFile);
    return ok;
}

namespace {
// The first row with the code page wins, and a code page without a row falls back to "enu".
const char* LanguageOfCodePage(UINT nCodePage)
{
    for (const LanguageRow& row : LanguageTable)
        if (row.nCodePage == nCodePage)
            return row.pszCode;
    return "enu";
}

// A file that cannot be opened gives an empty string, just as an empty file does, so callers
// cannot tell the two apart.
std::string FileBytes(const std::string& path)
{
    std::string bytes;
    HANDLE hFile = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[4096];
    DWORD dwRead = 0;
    while (ReadFile(hFile, buffer, sizeof buffer, &dwRead, nullptr) && dwRead)
        bytes.append(buffer, dwRead);
    CloseHandle(hFile);
    return bytes;
}

bool CopyInto(const std::string& from, const std::string& to)
{
    return CopyFileA(from.c_str(), to.c_str(), FALSE) != FALSE;
}
}  // namespace

bool PrepareContext(FuzzContext& context, const std::string& package)
{
    char szTemp[MAX_PATH];
    if (!GetTempPathA(sizeof szTemp, szTemp))
        return false;
    // The process number keeps fuzzers running side by side apart: process 1234 works in
    // "wizfuzz-1234". The temporary path already ends with a backslash.
    context.folder = std::string(szTemp) + "wizfuzz-" + std::to_string(GetCurrentProcessId());
    context.languageCode = LanguageOfCodePage(GetACP());
    // The results are not looked at, since the folder may exist already; if it is really missing,
    // the copies below fail and clear ok.
    CreateDirectoryA(context.folder.c_str(), nullptr);
    CreateDirectoryA(context.PathOf("txt-0001").c_str(), nullptr);
    bool ok = CopyInto(package + "\\setupm.ini", context.PathOf("setupm.ini"));
    for (const LanguageRow& row : LanguageTable) {
        for (const char* pszKind : {"wizardtx.", "uninst."}) {
            const std::string name = std::string("txt-0001\\") + pszKind + row.pszCode;
            // The copy stands before "&& ok", so the remaining files are still copied after one
            // has failed.
            ok = CopyInto(package + "\\" + name, context.PathOf(name.c_str())) && ok;
        }
    }
    g_pszLanguageCode = LanguageTable[LanguageRowOfCode(context.languageCode.c_str())].pszCode;
    // The package's files that no target writes are read through the same calls.
    if (context.bMemoryFiles && ok) {
        // The bytes are taken from the copy on disk before the same path is served from memory.
        const std::string ini = context.PathOf("setupm.ini"), iniBytes = FileBytes(ini);
        ok = memfiles::Serve(ini, reinterpret_cast<const unsigned char*>(iniBytes.data()), iniBytes.size());
        for (const LanguageRow& row : LanguageTable) {
            for (const char* pszKind : {"wizardtx.", "uninst."}) {
                const std::string path = context.PathOf((std::string("txt-0001\\") + pszKind + row.pszCode).c_str());
                const std::string bytes = FileBytes(path);
                ok = memfiles::Serve(path, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) && ok;
            }
        }
    }
    return ok;
}

std::string EngineWrittenLog(const FuzzContext& context)
{
    const std::string path = context.PathOf("seed.log");
    // Both "@log" targets call this, so a log of the earlier call may be there; without the delete
    // its records could be taken for those of an earlier installation.
    DeleteFileA(path.c_str());
    if (!CreateInstallLog(path.c_str()))
        return std::string();
    const std::string target = context.folder + "\\Nimbrel Mouse";
    AppendLogRecord(logFile, (target + "\\ptrtray.exe").c_str());
    // Differs from the record before only in case, which gives the seed two spellings of one path.
    AppendLogRecord(logFile, (target + "\\PTRTRAY.EXE").c_str());
    AppendLogRecord(logFile, (target + "\\res\\notify.ico").c_str());
    AppendLogRecord(logFolder, (target + "\\res").c_str());
    AppendLogRecord(logFolder, target.c_str());
    AppendLogRecord(logRunValue, "Nimbrel Tray");
    AppendLogRecord(logShortcut, "C:\\Programs\\Nimbrel Wheel Mouse\\Nimbrel Mouse Settings.lnk");
    AppendLogRecord(logProgramFolder, "C:\\Programs\\Nimbrel Wheel Mouse");
    AppendLogRecord(logUninstallKey, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Nimbrel Mouse");
    // Closed before the reading, because FileBytes shares only read access and cannot open a file
    // that is still open for writing.
    CloseInstallLog();
    return FileBytes(path);
}
