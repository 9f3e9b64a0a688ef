#include "SelfCheck.h"

#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "GuardHeap.h"
#include "MemoryFiles.h"

// The checks look at freed blocks on purpose.
#pragma GCC diagnostic ignored "-Wuse-after-free"

namespace {
int g_nFailures = 0;

void Fail(const std::string& what)
{
    std::printf("self-check: FAILED: %s\n", what.c_str());
    ++g_nFailures;
}

// An address is kept as a number once its block is freed.
bool Accessible(ULONG_PTR nAt)
{
    MEMORY_BASIC_INFORMATION info;
    if (!VirtualQuery(reinterpret_cast<const void*>(nAt), &info, sizeof info) || info.State != MEM_COMMIT)
        return false;
    return !(info.Protect & (PAGE_NOACCESS | PAGE_GUARD));
}

// Every block ends where a no-access page begins, and a freed one loses its access
// (no-access) or is seen written after its free (poisoning, for a block of up to 16
// pages; larger ones are decommitted); blocks of every size, in either way, on runs that
// served the other way before.
void CheckGuardHeap()
{
    const size_t sizes[] = {0, 1, 7, 4000, 4096, 4097, 65536, 70000, 300000};
    guard::SetOn(true);
    for (bool bPoison : {false, true, false, true}) {
        guard::SetPoison(bPoison);
        const char* pszWay = bPoison ? "poisoning" : "no access";
        for (size_t n : sizes) {
            char* p = static_cast<char*>(std::malloc(n));
            char szWhat[128];
            std::snprintf(szWhat, sizeof szWhat, "a block of %u bytes (%s)", static_cast<unsigned>(n), pszWay);
            const size_t nEnd = n ? n : 1;
            const ULONG_PTR nAt = reinterpret_cast<ULONG_PTR>(p);
            if (!p || ((nAt + nEnd) & 4095) != 0 || Accessible(nAt + nEnd)) {
                Fail(std::string(szWhat) + " does not end at a no-access page");
                continue;
            }
            std::memset(p, 0x41, nEnd);  // every byte of it is there to write
            guard::Mark();
            std::free(p);
            if (!bPoison && Accessible(nAt))
                Fail(std::string(szWhat) + " keeps its access after the free");
            if (bPoison && n > 0 && n <= 60000) {
                reinterpret_cast<volatile char*>(nAt)[n / 2] = 1;
                guard::CheckFreedSinceMark();
                if (guard::TakeDamage() != reinterpret_cast<const void*>(nAt + n / 2))
                    Fail(std::string(szWhat) + ": a write after the free is not seen");
            }
        }
        // A freed block is not handed out again while thousands of later ones come and go,
        // but it is in the end (the region does not grow for ever).
        const char* pFirst = static_cast<char*>(std::malloc(100));
        std::free(const_cast<char*>(pFirst));
        bool bReusedSoon = false, bReused = false;
        for (int i = 0; i < 20000 && !bReused; ++i) {
            char* p = static_cast<char*>(std::malloc(100));
            if (p == pFirst)
                (i < 1000 ? bReusedSoon : bReused) = true;
            std::memset(p, 0x42, 100);
            std::free(p);
        }
        if (bReusedSoon || !bReused)
            Fail(std::string("the quarantine of freed blocks (") + pszWay + ")");
        if (guard::TakeDamage())
            Fail(std::string("a write after a free that nothing wrote (") + pszWay + ")");
    }
    guard::SetOn(false);
    guard::SetPoison(false);
}

// What one call gave: its result, the last error after it, and the bytes it read.
struct Outcome {
    long long nResult = 0;
    DWORD dwError = 0;
    std::string bytes;
    bool operator!=(const Outcome& other) const
    {
        return nResult != other.nResult || dwError != other.dwError || bytes != other.bytes;
    }
};

// One file reached through the calls a parser makes; the same steps on a real file and on
// a served one must give the same outcomes.
class Steps {
public:
    explicit Steps(const std::string& path) : m_path(path) {}
    std::vector<Outcome> outcomes;

    void Open(DWORD dwAccess, DWORD dwShare, DWORD dwDisposition, int nSlot)
    {
        SetLastError(0xDEAD);
        m_handles[nSlot] = CreateFileA(m_path.c_str(), dwAccess, dwShare, nullptr, dwDisposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        Note(m_handles[nSlot] != INVALID_HANDLE_VALUE);
    }
    void Read(int nSlot, DWORD n)
    {
        std::vector<char> buffer(n + 1);
        DWORD dwRead = 0xFFFF;
        SetLastError(0xDEAD);
        const BOOL ok = ReadFile(m_handles[nSlot], buffer.data(), n, &dwRead, nullptr);
        Note(ok * 1000000LL + dwRead, std::string(buffer.data(), ok ? dwRead : 0));
    }
    void Write(int nSlot, const char* psz)
    {
        DWORD dwWritten = 0xFFFF;
        SetLastError(0xDEAD);
        const BOOL ok = WriteFile(m_handles[nSlot], psz, lstrlenA(psz), &dwWritten, nullptr);
        Note(ok * 1000000LL + dwWritten);
    }
    void Seek(int nSlot, LONG nDistance, DWORD dwMethod, bool bHigh)
    {
        LONG nHigh = nDistance < 0 ? -1 : 0;
        SetLastError(0xDEAD);
        const DWORD dw = SetFilePointer(m_handles[nSlot], nDistance, bHigh ? &nHigh : nullptr, dwMethod);
        Note(dw * 10LL + (bHigh ? nHigh : 7));
    }
    void Size(int nSlot)
    {
        DWORD dwHigh = 0xFFFF;
        SetLastError(0xDEAD);
        const DWORD dw = GetFileSize(m_handles[nSlot], &dwHigh);
        Note(dw * 100000LL + dwHigh);
    }
    void Cut(int nSlot)
    {
        SetLastError(0xDEAD);
        Note(SetEndOfFile(m_handles[nSlot]));
    }
    void Flush(int nSlot)
    {
        SetLastError(0xDEAD);
        Note(FlushFileBuffers(m_handles[nSlot]));
    }
    void Close(int nSlot)
    {
        SetLastError(0xDEAD);
        Note(CloseHandle(m_handles[nSlot]));
    }
    void Profile()
    {
        char szValue[8];
        SetLastError(0xDEAD);
        const DWORD n = GetPrivateProfileStringA("s", "k", "none", szValue, sizeof szValue, m_path.c_str());
        Note(n, szValue);
    }
    void Listed()
    {
        WIN32_FIND_DATAA data;
        SetLastError(0xDEAD);
        HANDLE hFind = FindFirstFileA(m_path.c_str(), &data);
        Note(hFind != INVALID_HANDLE_VALUE ? data.nFileSizeLow : -1);
        if (hFind != INVALID_HANDLE_VALUE)
            FindClose(hFind);
    }
    void Attributes()
    {
        SetLastError(0xDEAD);
        Note(GetFileAttributesA(m_path.c_str()));
    }
    void Delete()
    {
        SetLastError(0xDEAD);
        Note(DeleteFileA(m_path.c_str()));
    }

private:
    void Note(long long nResult, const std::string& bytes = std::string())
    {
        Outcome outcome;
        outcome.dwError = GetLastError();
        outcome.nResult = nResult;
        outcome.bytes = bytes;
        outcomes.push_back(outcome);
    }
    std::string m_path;
    HANDLE m_handles[3] = {};
};

// What the parsers do with a file: reads to its end and past it, seeks, sizes, writes that
// grow and cut it, the opens of every disposition, sharing that refuses, access that a
// handle lacks, then the calls that need the bytes on disk (the profile functions, a
// listing) and a delete after which the file is no longer served.
void Run(Steps& s)
{
    s.Open(GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
    s.Open(GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, 1);  // refused: no write share
    s.Open(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, 2);
    s.Close(2);
    s.Read(0, 4);
    s.Read(0, 100);
    s.Read(0, 100);
    s.Write(0, "no");
    s.Seek(0, -1, FILE_BEGIN, false);
    s.Seek(0, 3, FILE_BEGIN, false);
    s.Read(0, 2);
    s.Seek(0, -2, FILE_END, true);
    s.Read(0, 10);
    s.Seek(0, 1, FILE_CURRENT, false);
    s.Seek(0, -20, FILE_CURRENT, true);
    s.Seek(0, 20, FILE_BEGIN, false);
    s.Read(0, 10);
    s.Size(0);
    s.Cut(0);
    s.Flush(0);
    s.Close(0);
    s.Open(GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS, 0);
    s.Open(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, 1);  // refused: not shared
    s.Seek(0, 12, FILE_BEGIN, false);
    s.Write(0, "ab");
    s.Size(0);
    s.Seek(0, 0, FILE_BEGIN, false);
    s.Read(0, 100);
    s.Seek(0, 5, FILE_BEGIN, false);
    s.Cut(0);
    s.Size(0);
    s.Flush(0);
    s.Close(0);
    s.Open(GENERIC_WRITE, 0, CREATE_NEW, 0);
    s.Open(GENERIC_WRITE, 0, CREATE_ALWAYS, 0);
    s.Size(0);
    s.Write(0, "[s]\r\nk=value\r\n");
    s.Read(0, 4);
    s.Close(0);
    s.Profile();
    s.Listed();
    s.Attributes();
    s.Open(GENERIC_WRITE, 0, TRUNCATE_EXISTING, 0);
    s.Size(0);
    s.Close(0);
    s.Profile();
    s.Listed();
    s.Delete();
    s.Open(GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
    s.Attributes();
}

void CheckMemoryFiles(const std::string& folder)
{
    const std::string real = folder + "\\real.ini", served = folder + "\\served.ini";
    const char szStart[] = "0123456789";
    HANDLE hFile = CreateFileA(real.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD dwWritten = 0;
    if (hFile == INVALID_HANDLE_VALUE || !WriteFile(hFile, szStart, 10, &dwWritten, nullptr)) {
        Fail("the real file cannot be written");
        return;
    }
    CloseHandle(hFile);
    if (!memfiles::Serve(served, reinterpret_cast<const unsigned char*>(szStart), 10)) {
        Fail("the served file cannot be served");
        return;
    }
    const memfiles::Counts before = memfiles::Answered();
    Steps onDisk(real), inMemory(served);
    Run(onDisk);
    Run(inMemory);
    const memfiles::Counts after = memfiles::Answered();
    for (size_t i = 0; i < onDisk.outcomes.size(); ++i) {
        const Outcome& a = onDisk.outcomes[i];
        const Outcome& b = inMemory.outcomes[i];
        if (a != b) {
            char szWhat[200];
            std::snprintf(szWhat, sizeof szWhat, "step %u: real file %lld, error %lu, \"%s\"; served %lld, error %lu, \"%s\"",
                          static_cast<unsigned>(i + 1), a.nResult, a.dwError, a.bytes.c_str(), b.nResult, b.dwError,
                          b.bytes.c_str());
            Fail(szWhat);
        }
    }
    // The served steps went to memory: five opens answered there, and the bytes written
    // out only for the profile function and the listing.
    if (after.nOpens - before.nOpens != 5 || after.nWrittenOut - before.nWrittenOut != 2) {
        char szWhat[120];
        std::snprintf(szWhat, sizeof szWhat, "the served file: %llu opens from memory, %llu written out",
                      after.nOpens - before.nOpens, after.nWrittenOut - before.nWrittenOut);
        Fail(szWhat);
    }
}
}  // namespace

int RunSelfCheck(const std::string& folder)
{
    CheckGuardHeap();
    if (!memfiles::Install())
        Fail("the file functions cannot be served from memory");
    else
        CheckMemoryFiles(folder);
    std::printf("self-check: %s\n", g_nFailures ? "failed" : "passed");
    return g_nFailures ? 1 : 0;
}
