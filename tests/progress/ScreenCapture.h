#pragma once
#include <vector>
#include "framework/Afx.h"

// The client area of a window as it stands on the screen, one COLORREF per pixel, rows
// top-down (one block transfer: reading pixels one by one is slow under Wine).
std::vector<COLORREF> CaptureClient(HWND hWnd);
// Whether the captured client area holds colour cr anywhere.
bool ShowsColour(HWND hWnd, COLORREF cr);
