#pragma once
#include "controls/CEditEx.h"
#include "controls/CTextLabel.h"

// The colours the pages write in (COLORREF 0x00BBGGRR).
const COLORREF kPageBlue = RGB(0, 0, 255);
const COLORREF kPageRed = RGB(255, 0, 0);

// The title look of every page, in this order: italic, nPoints, bold, the text, blue.
void ApplyTitleStyle(CTextLabel& label, const CWideText& title, int nPoints);

// The look of the folder edit boxes: white background, blue bold "Times New Roman".
void ApplyFolderEditStyle(CEditEx& edit);

// Sets the caption of the frame that shows page (nothing when it has no page host).
void SetFrameCaption(const CWnd& page, const CWideText& caption);

// The product's display name from setupm.ini (system code page); "" before it was read.
LPCSTR DisplayName();
