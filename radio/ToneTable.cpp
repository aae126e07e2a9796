/*
 * Turns the signalling table resources into text rows and joins them behind the off text, so a
 * list position follows resource order.
 */
#include "radio/ToneTable.h"

#include <cstring>

#include "res/BinData.h"

std::vector<std::string> ToneTableRows(UINT resourceId) {
    const auto bytes = LoadBinData(resourceId);
    std::vector<std::string> rows;
    // Only whole 8-byte rows are taken; a row without a NUL is kept as all 8 bytes.
    for (std::size_t at = 0; at + kBinDataRowSize <= bytes.size(); at += kBinDataRowSize) {
        const char* row = reinterpret_cast<const char*>(bytes.data() + at);
        rows.emplace_back(row, strnlen(row, kBinDataRowSize));
    }
    return rows;
}

std::vector<std::string> ToneListEntries(const std::string& offText) {
    std::vector<std::string> entries{offText};
    for (UINT id : {IDR_BINDATA_CTCSS, IDR_BINDATA_DCS_NORMAL, IDR_BINDATA_DCS_INVERTED}) {
        const auto rows = ToneTableRows(id);
        entries.insert(entries.end(), rows.begin(), rows.end());
    }
    return entries;
}
