/*
 * Holds the one file manager, with diagnostics on. Start-up reads the extensions at once so every
 * plug-in loads then, and shutdown frees documents and libraries before closing the log.
 */
#include "viewer/Plugin/PluginGlobals.h"

#include "platform/FileSystem.h"
#include "viewer/Plugin/FileManager.h"
#include "viewer/Plugin/PluginLog.h"

std::unique_ptr<TFileManager> FileManager;

void StartPluginLayer(const std::string& pluginsFolder) {
  PluginLogOn = true;
  FileManager =
      std::make_unique<TFileManager>(pluginsFolder.empty() ? ProgramFolder() + "Plugins/" : pluginsFolder, true);
  FileManager->SupportedExtensions();
}

void StopPluginLayer() {
  FileManager.reset();
  // Documents freed above may still have logged.
  ClosePluginLog();
}
