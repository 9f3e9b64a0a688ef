/*
 * A background thread polls the top-level windows, posts IDOK to each dialog that matches caption
 * and process, and stores what it said. The constructor starts the thread; the destructor signals
 * an event that ends its loop and then joins it. m_mutex guards m_texts and m_answered, the first
 * being what callers read through Texts and AllText. m_answered keeps a box that stays open over
 * several polls from being recorded twice.
 */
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

MessageBoxWatch::MessageBoxWatch(std::string caption, DWORD nProcessId)
    : m_caption(std::move(caption)), m_nProcessId(nProcessId), m_hStop(CreateEventA(nullptr, TRUE, FALSE, nullptr))
{
    // Started in the body, when every member Run uses, the event and the mutex included, has been
    // constructed.
    m_thread = std::thread([this] { Run(); });
}

MessageBoxWatch::~MessageBoxWatch()
{
    // The event must be set before the join, or the join would never return; the handle is closed
    // only when no thread waits on it.
    SetEvent(m_hStop);
    m_thread.join();
    CloseHandle(m_hStop);
}

void MessageBoxWatch::Run()
{
    while (WaitForSingleObject(m_hStop, 50) == WAIT_TIMEOUT) {
        Search s = {&m_caption, m_nProcessId, {}};
        EnumWindows(FindBoxes, reinterpret_cast<LPARAM>(&s));
        // Taken after the enumeration, so that readers do not wait for it.
        std::lock_guard<std::mutex> lock(m_mutex);
        // A box stays in the list, answered, until it is gone.
        // One still open is answered again: an answer posted while the box was being made
        // can be lost.
        std::vector<HWND> open;
        for (HWND h : m_answered)
            if (IsWindow(h)) {
                open.push_back(h);
                PostMessageA(h, WM_COMMAND, IDOK, 0);
            }
        m_answered = open;
        for (HWND hBox : s.found) {
            bool bSeen = false;
            for (HWND h : m_answered)
                bSeen = bSeen || h == hBox;
            if (bSeen)
                continue;
            std::string text;
            EnumChildWindows(hBox, CollectStatics, reinterpret_cast<LPARAM>(&text));
            m_texts.push_back(text);
            m_answered.push_back(hBox);
            // Posted, not sent, so this thread does not wait for the one that owns the box.
            PostMessageA(hBox, WM_COMMAND, IDOK, 0);
        }
    }
}

std::vector<std::string> MessageBoxWatch::Texts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_texts;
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
