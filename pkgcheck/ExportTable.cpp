#include "pkgcheck/ExportTable.h"

#include <windows.h>
#include <cstddef>
#include <algorithm>
#include <cstring>
#include <functional>
#include <queue>

namespace {
// Larger than any library of a package: a file past it is not read whole.
const DWORD kMaxFileSize = 64u << 20;
// Longer than any export name a linker writes (decorated names stop at 4096 bytes).
const size_t kMaxNameLength = 4096;

bool ReadWholeFile(const std::string& path, std::vector<BYTE>& bytes)
{
    HANDLE hFile = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwHigh = 0;
    DWORD dwSize = GetFileSize(hFile, &dwHigh);
    // A high part other than zero means 4 GB or more. A file of exactly kMaxFileSize bytes still
    // passes.
    bool ok = dwSize != INVALID_FILE_SIZE && dwHigh == 0 && dwSize <= kMaxFileSize;
    if (ok) {
        bytes.resize(dwSize);
        DWORD dwRead = 0;
        // An empty file counts as read, without a call to ReadFile, and then fails as notAnImage
        // at the DOS header. A short read is a failure, so the buffer never holds a tail that did
        // not come from the file.
        ok = dwSize == 0 || (ReadFile(hFile, bytes.data(), dwSize, &dwRead, nullptr) && dwRead == dwSize);
    }
    CloseHandle(hFile);
    return ok;
}

// The file's bytes, read by offset with every access checked against its end.
class ImageFile {
public:
    explicit ImageFile(const std::vector<BYTE>& bytes) : m_bytes(bytes) {}

    // The size is compared with what is left after offset, not added to it, so a huge offset or
    // size cannot wrap round. In a file of 100 bytes, 4 bytes at offset 96 fit (4 <= 4), but at 97
    // they do not (4 <= 3).
    bool Has(size_t offset, size_t size) const { return offset <= m_bytes.size() && size <= m_bytes.size() - offset; }

    template <class T>
    bool Read(size_t offset, T& value) const
    {
        if (!Has(offset, sizeof value))
            return false;
        // Copied rather than read through a cast pointer, because an offset taken from the file
        // need not be aligned for T. T must be a plain structure or number.
        std::memcpy(&value, m_bytes.data() + offset, sizeof value);
        return true;
    }

    // The terminated text at offset, which must end inside the file within nMaxLength bytes.
    bool ReadText(size_t offset, size_t nMaxLength, std::string& text) const
    {
        if (!Has(offset, 1))
            return false;
        const size_t nLeft = m_bytes.size() - offset;
        const void* pEnd = std::memchr(m_bytes.data() + offset, 0, nLeft < nMaxLength + 1 ? nLeft : nMaxLength + 1);
        if (!pEnd)
            return false;
        text.assign(reinterpret_cast<const char*>(m_bytes.data() + offset), static_cast<const char*>(pEnd));
        return true;
    }

private:
    // Only a reference: the byte vector must outlive this object.
    const std::vector<BYTE>& m_bytes;
};

struct Section {
    DWORD dwAddress;
    DWORD dwExtent;    // the larger of its size in memory and in the file
    DWORD dwFileSize;
    DWORD dwFileOffset;
};

// The section that holds each address: the first of the table that covers it. The
// address space is cut at every section's start and end, each piece with its section, so
// that a look-up halves its way to the piece.
class SectionMap {
public:
    explicit SectionMap(const std::vector<Section>& sections) : m_sections(sections)
    {
        struct Edge {
            unsigned long long nAt;
            int nSection;
            bool bStart;
        };
        std::vector<Edge> edges;
        edges.reserve(sections.size() * 2);
        for (size_t i = 0; i < sections.size(); ++i) {
            if (sections[i].dwExtent == 0)
                continue;
            const unsigned long long nStart = sections[i].dwAddress;
            edges.push_back({nStart, static_cast<int>(i), true});
            edges.push_back({nStart + sections[i].dwExtent, static_cast<int>(i), false});
        }
        std::sort(edges.begin(), edges.end(), [](const Edge& x, const Edge& y) { return x.nAt < y.nAt; });
        // The sections that cover the current piece, the first of the table on top.
        std::priority_queue<int, std::vector<int>, std::greater<int>> open;
        std::vector<bool> closed(sections.size(), false);
        for (size_t k = 0; k < edges.size();) {
            const unsigned long long nAt = edges[k].nAt;
            for (; k < edges.size() && edges[k].nAt == nAt; ++k) {
                if (edges[k].bStart)
                    open.push(edges[k].nSection);
                else
                    closed[static_cast<size_t>(edges[k].nSection)] = true;
            }
            while (!open.empty() && closed[static_cast<size_t>(open.top())])
                open.pop();
            const int nSection = open.empty() ? -1 : open.top();
            if (nAt <= 0xFFFFFFFFull && (m_pieces.empty() || m_pieces.back().nSection != nSection))
                m_pieces.push_back({static_cast<DWORD>(nAt), nSection});
        }
    }

    const Section* Find(DWORD dwAddress) const
    {
        auto it = std::upper_bound(m_pieces.begin(), m_pieces.end(), dwAddress,
                                   [](DWORD dw, const Piece& piece) { return dw < piece.dwStart; });
        if (it == m_pieces.begin())
            return nullptr;
        --it;
        return it->nSection < 0 ? nullptr : &m_sections[static_cast<size_t>(it->nSection)];
    }

private:
    struct Piece {
        DWORD dwStart;  // the piece goes on to the next one's start
        int nSection;   // -1: no section
    };
    const std::vector<Section>& m_sections;
    std::vector<Piece> m_pieces;
};

// The file offset of an address of the loaded image, when the file holds it.
bool FileOffsetOf(const SectionMap& sections, DWORD dwAddress, size_t& offset)
{
    const Section* s = sections.Find(dwAddress);
    if (!s)
        return false;
    DWORD dwInto = dwAddress - s->dwAddress;
    if (dwInto >= s->dwFileSize)
        return false;  // in the part the loader fills with zeros
    offset = static_cast<size_t>(s->dwFileOffset) + dwInto;
    return true;
}
}  // namespace

ExportRead ReadExportNames(const std::string& path, std::vector<std::string>& names)
{
    names.clear();
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(path, bytes))
        return ExportRead::unreadable;
    ImageFile file(bytes);

    IMAGE_DOS_HEADER dos;
    if (!file.Read(0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew < 0)
        return ExportRead::notAnImage;
    const size_t nt = static_cast<size_t>(dos.e_lfanew);
    DWORD dwSignature = 0;
    IMAGE_FILE_HEADER header;
    WORD wMagic = 0;
    if (!file.Read(nt, dwSignature) || dwSignature != IMAGE_NT_SIGNATURE ||
        !file.Read(nt + offsetof(IMAGE_NT_HEADERS32, FileHeader), header) ||
        !file.Read(nt + offsetof(IMAGE_NT_HEADERS32, OptionalHeader), wMagic))
        return ExportRead::notAnImage;

    // The two optional headers differ in size and in where their directories lie.
    const size_t optional = nt + offsetof(IMAGE_NT_HEADERS32, OptionalHeader);
    size_t nDirectoryCountAt, nDirectoriesAt;
    if (wMagic == IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
        nDirectoryCountAt = offsetof(IMAGE_OPTIONAL_HEADER32, NumberOfRvaAndSizes);
        nDirectoriesAt = offsetof(IMAGE_OPTIONAL_HEADER32, DataDirectory);
    } else if (wMagic == IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
        nDirectoryCountAt = offsetof(IMAGE_OPTIONAL_HEADER64, NumberOfRvaAndSizes);
        nDirectoriesAt = offsetof(IMAGE_OPTIONAL_HEADER64, DataDirectory);
    } else {
        return ExportRead::notAnImage;
    }
    DWORD dwDirectoryCount = 0;
    if (header.SizeOfOptionalHeader < nDirectoriesAt || !file.Read(optional + nDirectoryCountAt, dwDirectoryCount))
        return ExportRead::notAnImage;

    std::vector<Section> sections;
    const size_t sectionTable = optional + header.SizeOfOptionalHeader;
    for (WORD i = 0; i < header.NumberOfSections; ++i) {
        IMAGE_SECTION_HEADER sh;
        if (!file.Read(sectionTable + i * sizeof sh, sh))
            return ExportRead::notAnImage;
        DWORD dwExtent = sh.Misc.VirtualSize > sh.SizeOfRawData ? sh.Misc.VirtualSize : sh.SizeOfRawData;
        sections.push_back({sh.VirtualAddress, dwExtent, sh.SizeOfRawData, sh.PointerToRawData});
    }

    const SectionMap map(sections);

    // A library without an export directory exports nothing.
    IMAGE_DATA_DIRECTORY exportDirectory = {};
    const size_t nDirectoryEnd = nDirectoriesAt + sizeof exportDirectory;
    if (dwDirectoryCount <= IMAGE_DIRECTORY_ENTRY_EXPORT || header.SizeOfOptionalHeader < nDirectoryEnd)
        return ExportRead::read;
    if (!file.Read(optional + nDirectoriesAt, exportDirectory))
        return ExportRead::notAnImage;
    if (exportDirectory.VirtualAddress == 0)
        return ExportRead::read;

    size_t at = 0;
    IMAGE_EXPORT_DIRECTORY exports;
    if (!FileOffsetOf(map, exportDirectory.VirtualAddress, at) || !file.Read(at, exports))
        return ExportRead::notAnImage;
    size_t namesAt = 0;
    if (exports.NumberOfNames > bytes.size() / sizeof(DWORD) ||
        (exports.NumberOfNames != 0 &&
         (!FileOffsetOf(map, exports.AddressOfNames, namesAt) ||
          !file.Has(namesAt, exports.NumberOfNames * sizeof(DWORD)))))
        return ExportRead::notAnImage;
    // The names of a library are its own bytes, each written once: together they are no
    // longer than the file, and a table that names the same bytes over and over is none.
    size_t nNameBytes = 0;
    for (DWORD i = 0; i < exports.NumberOfNames; ++i) {
        DWORD dwName = 0;
        size_t nameAt = 0;
        std::string name;
        if (!file.Read(namesAt + i * sizeof dwName, dwName) || !FileOffsetOf(map, dwName, nameAt) ||
            !file.ReadText(nameAt, kMaxNameLength, name) || (nNameBytes += name.size() + 1) > bytes.size()) {
            names.clear();
            return ExportRead::notAnImage;
        }
        names.push_back(name);
    }
    return ExportRead::read;
}
