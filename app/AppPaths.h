#pragma once
// The three process-wide paths: the program directory, the settings file in it and the active
// language file. SetupPaths fills them once at start-up; only the language dialog changes the
// language path afterwards.
#include <string>

std::string GetProgramDir();
std::string GetSettingPath();
std::string GetLanguagePath();
void SetLanguagePath(const std::string& path);

// Program directory from platform::GetProgramDirectory(), settings path = dir + "/setting.ini".
// Returns false when that file is missing (the caller reports it and ends the program). Then the
// language comes from `language` in section `setup`, or from the locale when that is empty, and
// the language path becomes dir + "/" + name + ".lang", or, when no file has that exact name,
// the ".lang" file of dir whose name matches it without regard to case. Nothing is written back.
bool SetupPaths();

// The language a user gets when setting.ini names none: "chinese" when the first non-empty of
// LC_ALL, LC_MESSAGES and LANG is a zh_CN locale (for example "zh_CN.UTF-8"), else "english".
// Null arguments count as unset.
std::string DefaultLanguageForLocale(const char* lcAll, const char* lcMessages, const char* lang);

// DefaultLanguageForLocale applied to this process's environment.
std::string DefaultLanguageName();
