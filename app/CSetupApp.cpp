/*
 * Defines the application object's destructor out of line, with nothing added.
 */
#include "app/CSetupApp.h"

CSetupApp::~CSetupApp() = default;
