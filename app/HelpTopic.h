#pragma once
// Help in context: each window names the page of the help that describes it, and F1 there opens
// the help window on that page. The help file is the one of the active language: its language
// file's path with ".chm" in place of the extension (english.lang: english.chm beside it), so a
// third-party language file that brings its own help file gets it.
#include <string>

// The help file of a language file: "/a/english.lang" gives "/a/english.chm". Only the file
// name's extension goes, so a dot in a folder name cannot cut the path.
std::string HelpFileFor(const std::string& languagePath);

// The help file of the active language.
std::string HelpFilePath();

// Shows topic ("transfer.html"; "" for the first page) of the active language's help file.
// A help file without that page opens at its first page; a help file that cannot be shown is
// reported by a message.
void ShowHelpTopic(const std::string& topic);

// After a change of language: an open help window turns to the new language's help file.
void FollowHelpLanguage();
