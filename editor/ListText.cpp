/*
 * Compares texts with only ASCII letters folded to upper case, and searches combo box entries in
 * index order for the first one that begins with or equals a text.
 */
#include "editor/ListText.h"

#include "platform/gui/ComboBox.h"

namespace {
// Only a to z fold, so UTF-8 bytes above 0x7F pass unchanged.
char Fold(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
}  // namespace

bool BeginsNoCase(const std::string& text, const std::string& prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (Fold(text[i]) != Fold(prefix[i])) return false;
    return true;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    // Equal lengths plus a matching prefix mean the two texts are equal.
    return a.size() == b.size() && BeginsNoCase(a, b);
}

int FindEntryBeginning(const CComboBox& list, const std::string& text) {
    const int count = list.GetCount();
    for (int i = 0; i < count; ++i)
        if (BeginsNoCase(list.GetLBText(i), text)) return i;
    return -1;
}

int FindEntryEqual(const CComboBox& list, const std::string& text) {
    const int count = list.GetCount();
    for (int i = 0; i < count; ++i)
        if (EqualNoCase(list.GetLBText(i), text)) return i;
    return -1;
}
