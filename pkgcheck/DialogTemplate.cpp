/*
 * Reads a dialog resource out of a module into a DialogTemplate: styles, size, font and controls.
 * LoadDialogTemplate finds the resource and walks it front to back with CTemplateReader, so fields
 * that are not kept must still be read to reach the next one. Single reads go unchecked, because a
 * failure stays recorded in the reader and decides the result at the end.
 */
#include "pkgcheck/DialogTemplate.h"

#include <cstring>

namespace {
// Reads a template's words in order; every read past the end marks the reader as failed.
class CTemplateReader {
public:
    CTemplateReader(const BYTE* pData, size_t nSize) : m_pData(pData), m_nSize(nSize) {}

    bool Failed() const { return m_bFailed; }
    WORD Word()
    {
        // The zero stays when the read fails, so callers get 0 rather than stray memory.
        WORD w = 0;
        Read(&w, sizeof w);
        return w;
    }
    DWORD Dword()
    {
        DWORD dw = 0;
        Read(&dw, sizeof dw);
        return dw;
    }
    BYTE Byte()
    {
        BYTE b = 0;
        Read(&b, sizeof b);
        return b;
    }
    short Short() { return static_cast<short>(Word()); }
    std::wstring String()
    {
        std::wstring text;
        // A failed read also returns 0, so text without a terminator ends the loop too.
        for (WORD w = Word(); w && !m_bFailed; w = Word())
            text += static_cast<wchar_t>(w);
        return text;
    }
    // A name or an ordinal (0xFFFF and the number); an ordinal comes back as "#<number>".
    std::wstring NameOrOrdinal()
    {
        WORD w = Word();
        if (w == 0xFFFF)
            return L"#" + std::to_wstring(Word());
        if (w == 0)
            return std::wstring();
        // The word was the first character of a name, so step back and let String read it again.
        m_nPos -= sizeof w;
        return String();
    }
    void Skip(size_t n)
    {
        if (m_nPos + n > m_nSize)
            m_bFailed = true;
        else
            m_nPos += n;
    }
    // Counts from the template's start: at position 18 it skips 2 bytes, at 20 none.
    void AlignDword() { Skip((4 - m_nPos % 4) % 4); }

private:
    void Read(void* p, size_t n)
    {
        if (m_nPos + n > m_nSize) {
            m_bFailed = true;
            return;
        }
        std::memcpy(p, m_pData + m_nPos, n);
        m_nPos += n;
    }

    const BYTE* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
    bool m_bFailed = false;
};

// Gives a predefined class its name: "#128" is 0x80 and becomes "Button", "#133" becomes
// "ComboBox". Other names and numbers come back unchanged.
std::wstring ClassName(const std::wstring& name)
{
    static const wchar_t* const kAtoms[] = {L"Button", L"Edit", L"Static", L"ListBox", L"ScrollBar", L"ComboBox"};
    if (name.size() > 1 && name[0] == L'#') {
        int nAtom = _wtoi(name.c_str() + 1);
        if (nAtom >= 0x80 && nAtom <= 0x85)
            return kAtoms[nAtom - 0x80];
    }
    return name;
}
}  // namespace

// The first control with the id wins. The pointer leads into controls, so it must not outlive the
// template or a change to that list.
const DialogControl* DialogTemplate::Control(DWORD dwId) const
{
    for (const DialogControl& control : controls) {
        if (control.dwId == dwId)
            return &control;
    }
    return nullptr;
}

bool LoadDialogTemplate(HMODULE hModule, WORD wId, DialogTemplate& dialog)
{
    HRSRC hInfo = FindResourceA(hModule, MAKEINTRESOURCEA(wId), reinterpret_cast<LPCSTR>(RT_DIALOG));
    HGLOBAL hData = hInfo ? LoadResource(hModule, hInfo) : nullptr;
    const BYTE* pData = hData ? static_cast<const BYTE*>(LockResource(hData)) : nullptr;
    if (!pData)
        return false;
    CTemplateReader reader(pData, SizeofResource(hModule, hInfo));

    // From here on a failed load leaves the caller's dialog partly filled; a resource that was not
    // found leaves it untouched.
    dialog = DialogTemplate();
    const bool bExtended = reader.Word() == 1 && reader.Word() == 0xFFFF;
    // The test above has already used up one or two words, which in a plain template belong to the
    // style, so start again.
    if (!bExtended)
        reader = CTemplateReader(pData, SizeofResource(hModule, hInfo));
    if (bExtended) {
        reader.Dword();  // help id
        dialog.dwExStyle = reader.Dword();
        dialog.dwStyle = reader.Dword();
    } else {
        dialog.dwStyle = reader.Dword();
        dialog.dwExStyle = reader.Dword();
    }
    WORD nControls = reader.Word();
    reader.Short();
    reader.Short();
    dialog.cx = reader.Short();
    dialog.cy = reader.Short();
    reader.NameOrOrdinal();  // menu
    reader.NameOrOrdinal();  // class
    reader.String();         // caption
    // The font fields exist only with this style; reading them without it would shift everything
    // after.
    if (dialog.dwStyle & DS_SETFONT) {
        dialog.wPointSize = reader.Word();
        if (bExtended) {
            dialog.wWeight = reader.Word();
            dialog.bItalic = reader.Byte();
            dialog.bCharSet = reader.Byte();
        }
        dialog.faceName = reader.String();
    }
    // Checking for failure here keeps a large count in a truncated template from adding a run of
    // empty controls.
    for (WORD i = 0; i < nControls && !reader.Failed(); ++i) {
        reader.AlignDword();
        DialogControl control;
        if (bExtended) {
            reader.Dword();  // help id
            reader.Dword();  // extended style
            control.dwStyle = reader.Dword();
        } else {
            control.dwStyle = reader.Dword();
            reader.Dword();
        }
        control.x = reader.Short();
        control.y = reader.Short();
        control.cx = reader.Short();
        control.cy = reader.Short();
        // The id is 32 bits wide in an extended template and 16 in a plain one.
        control.dwId = bExtended ? reader.Dword() : reader.Word();
        control.className = ClassName(reader.NameOrOrdinal());
        reader.NameOrOrdinal();  // title
        reader.Skip(reader.Word());
        dialog.controls.push_back(control);
    }
    return !reader.Failed();
}
