#pragma once
// The plug-in layer's start-up and shutdown, which the viewer's program entry
// runs around its main window, and the one file manager between them.

#include <memory>
#include <string>

class TFileManager;

// The one file manager, from start-up to shutdown.
extern std::unique_ptr<TFileManager> FileManager;

// Turns the plug-ins' log and diagnostics on for good, creates the file
// manager for the plug-in folder (the program's "Plugins/" unless one is
// given) and loads every plug-in, reading their extensions.
void StartPluginLayer(const std::string& pluginsFolder = "");
// Frees the file manager (documents before libraries), then writes out and
// closes the log.
void StopPluginLayer();
