#pragma once
// Text matching of the in-place lists and of the commit comparisons: ASCII letters compare
// without regard to case, every other byte (digits, points, UTF-8 of the Chinese texts) as is.
#include <string>

class CComboBox;

bool EqualNoCase(const std::string& a, const std::string& b);
bool BeginsNoCase(const std::string& text, const std::string& prefix);

// Index of the first entry that begins with text (an empty text matches the first entry), or
// -1 when none does.
int FindEntryBeginning(const CComboBox& list, const std::string& text);
// Index of the first entry equal to text, or -1.
int FindEntryEqual(const CComboBox& list, const std::string& text);
