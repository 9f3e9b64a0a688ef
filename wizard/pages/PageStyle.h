#pragma once
#include "controls/CEditEx.h"
#include "controls/CTextLabel.h"

#include "wizard/WindowTextStyle.h"

// The title look of every page, in this order: italic, nPoints, bold, the text, blue.
void ApplyTitleStyle(CTextLabel& label, const CWideText& title, int nPoints);

// Applies the rows of page's dialog wDialog each time it is shown; the page's title
// becomes the frame's caption.
void ApplyPageTexts(CWnd& page, WORD wDialog);

// Sets the caption of the frame that shows page (nothing when it has no page host).
void SetFrameCaption(const CWnd& page, const CWideText& caption);

