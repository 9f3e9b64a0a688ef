#pragma once
#include "framework/CButton.h"

class CTextLabel;

// A radio button whose caption is a separate label beside it. The system draws a button's
// focus round its own text, which such a button does not have; this one shows it round the
// text of its caption label (SetCaption) instead, or round the whole button when it has no
// caption, whenever it has the keyboard focus and focus cues are shown.
class CRadioButton : public CButton {
public:
    CRadioButton() = default;

    // The label beside the button that names it; it shows the button's focus and is
    // repainted whenever that changes.
    void SetCaption(CTextLabel& label);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void DrawFocus();

    HWND m_hCaption = nullptr;
};
