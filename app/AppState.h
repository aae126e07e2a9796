#pragma once
// Process-wide state shared by the application object and the document.

// When set, the document's next new-document step resets it without asking and clears the
// flag. Start-up sets it, and so does every opening of a file by name.
bool& SkipClearFlag();
