#pragma once
#include "core/WindowTexts.h"
#include "framework/CWnd.h"

// Gives window's control of row its text and look: a text label takes the row's font and
// colour, a folder edit box its font and colour on white, any other control its text.
void ApplyWindowText(CWnd& window, const WindowTextRow& row);
// Applies every row of dialog wDialog that shows each time the window does (not those
// given at creation or later).
void ApplyWindowTexts(CWnd& window, WORD wDialog);
// Applies the rows of dialog wDialog given when the window is created.
void ApplyCreationTexts(CWnd& window, WORD wDialog);
