#include "support/MessageBoxWatch.h"

namespace {
struct Search {
    const std::string* pCaption;
    DWORD nProcessId;
    std::vector<HWND> found;
};

std::string TextOf(HWND hWnd)
{
    char text[2048] = "";
    GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

BOOL CALLBACK FindBoxes(HWND hWnd, LPARAM lParam)
{
    auto* s = reinterpret_cast<Search*>(lParam);
    char cls[16] = "";
    GetClassNameA(hWnd, cls, sizeof cls);
    DWORD nProcessId = 0;
    GetWindowThreadProcessId(hWnd, &nProcessId);
    // "#32770" is the system's window class for dialogs, message boxes included.
    if (nProcessId == s->nProcessId && IsWindowVisible(hWnd) && lstrcmpA(cls, "#32770") == 0 &&
        TextOf(hWnd) == *s->pCaption)
        s->found.push_back(hWnd);
    return TRUE;
}

BOOL CALLBACK CollectWideStatics(HWND hWnd, LPARAM lParam)
{
    char cls[16] = "";
    GetClassNameA(hWnd, cls, sizeof cls);
    wchar_t text[2048] = L"";
    GetWindowTextW(hWnd, text, 2048);
    if (lstrcmpiA(cls, "Static") == 0 && text[0]) {
        auto* pText = reinterpret_cast<std::wstring*>(lParam);
        *pText += pText->empty() ? std::wstring(text) : L"\n" + std::wstring(text);
    }
    return TRUE;
}

BOOL CALLBACK CollectStatics(HWND hWnd, LPARAM lParam)
{
    char cls[16] = "";
    GetClassNameA(hWnd, cls, sizeof cls);
    std::string text = TextOf(hWnd);
    // A Static without text adds nothing; the others are joined by line breaks, so "A" and "B"
    // give "A\nB".
    if (lstrcmpiA(cls, "Static") == 0 && !text.empty()) {
        auto* pText = reinterpret_cast<std::string*>(lParam);
        *pText += pText->empty() ? text : "\n" + text;
    }
    return TRUE;
}
}  // namespace

MessageBoxWatch::MessageBoxWatch(std::string caption, DWORD nProcessId, int nAnswer)
    : m_caption(std::move(caption)),
      m_nProcessId(nProcessId),
      m_nAnswer(nAnswer),
      m_hStop(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      m_hStopped(CreateEventA(nullptr, TRUE, FALSE, nullptr))
{
    m_thread = std::thread([this] {
        Run();
        SetEvent(m_hStopped);
    });
}

MessageBoxWatch::~MessageBoxWatch()
{
    SetEvent(m_hStop);
    // Reading a caption waits for the thread its window belongs to, which may be this one:
    // it answers such reads (sent messages only) until the watch has stopped, or the two
    // threads would wait for each other.
    for (;;) {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        if (MsgWaitForMultipleObjectsEx(1, &m_hStopped, INFINITE, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0)
            break;
    }
    m_thread.join();
    CloseHandle(m_hStopped);
    CloseHandle(m_hStop);
}

void MessageBoxWatch::Run()
{
    while (WaitForSingleObject(m_hStop, 50) == WAIT_TIMEOUT) {
        Search s = {&m_caption, m_nProcessId, {}};
        EnumWindows(FindBoxes, reinterpret_cast<LPARAM>(&s));
        // A box stays in the list, answered, until it is gone. Only this thread uses the list;
        // the lock guards the texts alone and is never held while a window's text is read,
        // which waits for the box's thread (a thread asking for the texts would wait for this).
        std::vector<HWND> open;
        for (HWND h : m_answered)
            if (IsWindow(h))
                open.push_back(h);
        m_answered = open;
        for (HWND hBox : s.found) {
            bool bSeen = false;
            for (HWND h : m_answered)
                bSeen = bSeen || h == hBox;
            if (bSeen)
                continue;
            std::string text;
            EnumChildWindows(hBox, CollectStatics, reinterpret_cast<LPARAM>(&text));
            std::wstring wide;
            EnumChildWindows(hBox, CollectWideStatics, reinterpret_cast<LPARAM>(&wide));
            const bool bTopmost = (GetWindowLongPtrA(hBox, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_texts.push_back(text);
                m_wideTexts.push_back(wide);
                m_topmost.push_back(bTopmost);
            }
            m_answered.push_back(hBox);
            PostMessageA(hBox, WM_COMMAND, static_cast<WPARAM>(m_nAnswer), 0);
        }
    }
}

std::vector<std::string> MessageBoxWatch::Texts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_texts;
}

std::vector<std::wstring> MessageBoxWatch::WideTexts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_wideTexts;
}

std::vector<bool> MessageBoxWatch::Topmost() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_topmost;
}

std::string MessageBoxWatch::AllText() const
{
    std::string all;
    // Texts takes the lock itself and returns a copy; holding the non-recursive mutex here as well
    // would deadlock.
    for (const std::string& text : Texts())
        all += text + "\n";
    return all;
}
