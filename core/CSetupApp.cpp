/*
 * Gives the destructor of CSetupApp its one out-of-line definition.
 */
#include "core/CSetupApp.h"

CSetupApp::~CSetupApp() = default;
