#pragma once
// The framework's own texts (its save-changes question, its file and printing errors) in the
// program's language. The program installs a lookup into its language files; without one, or
// for a key the lookup does not know, the English text given at the call is used.
#include <initializer_list>
#include <string>

namespace platform {

// Returns the text of key for a key the language files hold, "" otherwise.
using TextLookup = std::string (*)(const std::string& key);

// Installs the lookup (null: English only). Returns the previous one.
TextLookup SetFrameworkTextLookup(TextLookup lookup);

// The text of key, else english, with "%1", "%2", ... replaced by args in order. Replaced
// text is not scanned again, so a path that contains "%2" stays as it is.
std::string FrameworkText(const std::string& key, const std::string& english,
                          std::initializer_list<std::string> args = {});

// A system error number as a user reads it: the language files' text for the common file
// errors, the C library's text for the others.
std::string ErrorText(int error);

}  // namespace platform
