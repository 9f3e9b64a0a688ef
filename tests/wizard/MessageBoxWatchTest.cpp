#include <gtest/gtest.h>
#include <cstdio>
#include <memory>
#include "support/MessageBoxWatch.h"

namespace {
// Stops the program with exit code 3, saying what, unless Done() comes within nMs: for a
// wait that would otherwise last until the run's timeout.
class Watchdog {
public:
    Watchdog(const char* pszWhat, DWORD nMs) : m_pszWhat(pszWhat), m_nMs(nMs), m_hDone(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
        m_thread = std::thread([this] {
            if (WaitForSingleObject(m_hDone, m_nMs) == WAIT_OBJECT_0)
                return;
            std::fprintf(stderr, "%s within %lu ms; the test program stops here\n", m_pszWhat, static_cast<unsigned long>(m_nMs));
            std::fflush(stdout);
            std::fflush(stderr);
            TerminateProcess(GetCurrentProcess(), 3);
        });
    }
    ~Watchdog()
    {
        Done();
        m_thread.join();
        CloseHandle(m_hDone);
    }
    void Done() { SetEvent(m_hDone); }

private:
    const char* m_pszWhat;
    DWORD m_nMs;
    HANDLE m_hDone;
    std::thread m_thread;
};
}  // namespace

// The watch reads the caption of every dialog of the process, which waits for the thread that
// owns it. Ended while such a read waits for this thread, the watch still ends: this thread
// answers the read while it waits for the watch, instead of both waiting for each other.
TEST(MessageBoxWatch, EndsWhileItsThreadWaitsOnAWindowOfThisThread)
{
    HWND hDialog = CreateWindowExA(0, "#32770", "Not a box", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                   nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(hDialog);
    auto watch = std::make_unique<MessageBoxWatch>("Setup");
    // This thread takes no message now: the watch's next look waits for it.
    EXPECT_EQ(WAIT_OBJECT_0, MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, QS_SENDMESSAGE))
        << "the watch never read the dialog's caption";
    {
        Watchdog dog("the watch did not end while its thread waited on a window of this thread", 10000);
        watch.reset();
    }
    DestroyWindow(hDialog);
}
