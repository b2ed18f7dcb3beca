// The windows of this folder that the main window's commands open.
#pragma once

/// Registers the factories of the application's own windows (once; a registration made before stays).
void RegisterAppForms();
