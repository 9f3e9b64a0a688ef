#pragma once
#include "framework/CWinApp.h"

// The library's application object.
class CSetupApp : public CWinApp {
public:
    CSetupApp() = default;
    ~CSetupApp() override;
};
