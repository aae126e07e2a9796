#pragma once
// The process-wide paths: the program directory, the data directory with the shipped files, the
// settings file and the active language file. SetupPaths fills them once at start-up; only the
// language dialog changes the language path afterwards.
//
// Two layouts are found. The portable program folder holds the programs, setting.ini and the
// language and help files side by side; it is looked for first. An installed Radvex keeps its
// shipped files in ../share/radvex relative to the program folder (/usr/bin and
// /usr/share/radvex), a shared folder that is never written: each user then works on a copy of
// its setting.ini in $XDG_CONFIG_HOME/radvex/, made on first start, and language files of their
// own in that folder join the shipped ones. A portable folder whose setting.ini this user cannot
// replace is treated the same way.
//
// The per-user copy is used only when this user can read it and replace it (as the settings
// writer does). Otherwise the shipped file is read in its place, nothing is written into it for
// the rest of the run, and SettingsWarning says so, for the program to tell the user once.
#include <string>

std::string GetProgramDir();
// Where the shipped files are: the program directory, or the installed share/radvex folder.
std::string GetDataDir();
// The user's own folder when the per-user settings copy is in use, else empty.
std::string GetUserDataDir();
std::string GetSettingPath();
std::string GetLanguagePath();
void SetLanguagePath(const std::string& path);

// Empty when the settings are kept; else, in the active language, which settings file cannot
// be used and why, which file is read instead, and that changes will not be kept.
std::string SettingsWarning();

// Writes a key of the settings file. A change that cannot be written is reported through the
// desktop seam (a message box in the window, standard error in radvex-cli) and false returned,
// so it is never lost without a word.
bool WriteSetting(const std::string& section, const std::string& key, const std::string& value);

// prefix/share/radvex for a program directory prefix/bin (any last folder name is replaced).
std::string InstalledDataDir(const std::string& programDir);

// Program directory from platform::GetProgramDirectory(); the data directory is the first of the
// program directory and InstalledDataDir(programDir) that holds setting.ini. Returns false when
// neither does (the caller reports it and ends the program); the settings path then names
// setting.ini in the program directory. The settings path is the per-user copy described above,
// or data directory + "/setting.ini" in the portable case (and when no usable copy can be made
// or found: the shipped file is still read, and SettingsWarning tells why). Then the language
// comes from `language` in section `setup`, or from the locale when that is empty, and the
// language path becomes data directory + "/" + name + ".lang", or that file in the user's
// folder when only the user has one; when no file has that exact name, the ".lang" file whose
// name matches it without regard to case. Nothing is written back.
bool SetupPaths();

// The language a user gets when setting.ini names none: "chinese" when the first non-empty of
// LC_ALL, LC_MESSAGES and LANG is a zh_CN locale (for example "zh_CN.UTF-8"), else "english".
// Null arguments count as unset.
std::string DefaultLanguageForLocale(const char* lcAll, const char* lcMessages, const char* lang);

// DefaultLanguageForLocale applied to this process's environment.
std::string DefaultLanguageName();
