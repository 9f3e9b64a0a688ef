#pragma once
#include "framework/CDC.h"

class CWnd;

// BeginPaint for a window in the constructor, EndPaint in the destructor.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    CPaintDC(CPaintDC&&) = delete;

    PAINTSTRUCT m_ps{};

private:
    HWND m_hWnd;
};
