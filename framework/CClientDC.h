#pragma once
#include "framework/CDC.h"

class CWnd;

// The client-area DC of a window (GetDC), released by the destructor.
// A null window gives the screen's DC.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;
    CClientDC(CClientDC&&) = delete;

private:
    HWND m_hWnd;
};
