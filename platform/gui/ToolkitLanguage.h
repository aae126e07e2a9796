#pragma once
// The language of the toolkit's own standard dialogs (file, print, page setup, print preview)
// and of its standard buttons: the toolkit's translation catalogues as the system installs them.
#include <string>

namespace platform {

// Switches the toolkit's texts to locale ("zh_CN", "de", ...); "" or a locale without an
// installed catalogue gives the toolkit's built-in English. Returns true when a catalogue was
// loaded. Needs the application object; without one nothing happens.
bool SetToolkitLanguage(const std::string& locale);

// The locale of the catalogue in use, "" for the built-in English.
std::string ToolkitLanguage();

}  // namespace platform
