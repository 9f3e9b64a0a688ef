#pragma once
#include "framework/CButton.h"

// A radio button whose caption is a separate label beside it. The system draws a button's
// focus round its own text, which such a button does not have; this one draws it round the
// whole button instead, whenever it has the keyboard focus and focus cues are shown.
class CRadioButton : public CButton {
public:
    CRadioButton() = default;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void DrawFocus();
};
