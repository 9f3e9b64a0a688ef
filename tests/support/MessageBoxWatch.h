#pragma once
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "framework/Afx.h"

// Answers (with OK) every message box with the caption that appears while the watch lives,
// from a thread of its own, so it works inside any modal loop; keeps what each one said.
// By default only this process's boxes are answered; nProcessId names another process.
// nAnswer is the button pressed (IDYES or IDNO for a question).
// Ending the watch takes the sent messages of the thread that ends it (the watch reads the
// captions of that thread's windows), and no other message.
class MessageBoxWatch {
public:
    explicit MessageBoxWatch(std::string caption = "Setup", DWORD nProcessId = GetCurrentProcessId(),
                             int nAnswer = IDOK);
    ~MessageBoxWatch();
    MessageBoxWatch(const MessageBoxWatch&) = delete;
    MessageBoxWatch& operator=(const MessageBoxWatch&) = delete;

    // The texts of the boxes answered so far, in order.
    std::vector<std::string> Texts() const;
    // The same read as UTF-16, with every character the boxes showed.
    std::vector<std::wstring> WideTexts() const;
    // For each of them, whether it stayed on top of other windows.
    std::vector<bool> Topmost() const;
    // All of them, one after another.
    std::string AllText() const;

private:
    void Run();

    std::string m_caption;
    DWORD m_nProcessId;
    int m_nAnswer;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_texts;
    std::vector<std::wstring> m_wideTexts;
    std::vector<bool> m_topmost;
    std::vector<HWND> m_answered;
    HANDLE m_hStop;
    HANDLE m_hStopped;  // set by the watch's thread as it ends
    std::thread m_thread;
};
