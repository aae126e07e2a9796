#pragma once
// Channel values as text: the one conversion that the channel table, `show`, printing, the CSV
// files and the clipboard share, so the same bytes read the same everywhere. Columns are those
// of the channel table: 1 receive frequency, 2 receive signalling, 3 transmit frequency,
// 4 transmit signalling, 5-10 the six options.
#include <array>
#include <string>

class CRadvexDoc;

// Looks up a text key (IDS_OFF, IDS_YES, ...): the active language's LangString for what the
// user reads, EnglishText for files that are exchanged between users.
using TextLookup = std::string (*)(const std::string& key);

constexpr int kFirstValueColumn = 1;
constexpr int kLastValueColumn = 10;
constexpr int kValueColumns = 10;

// The two entries of an option column (5-10), in list order: the index of an entry is the bit
// value stored.
struct OptionColumnKeys {
    const char* key0;
    const char* key1;
};
const OptionColumnKeys& OptionKeysOf(int column);
int GetOptionBit(const CRadvexDoc& doc, int n, int column);
void SetOptionBit(CRadvexDoc& doc, int n, int column, int value);

// The text of channel n in one value column as the channel table shows it: empty for every
// column of an empty channel, and for the transmit signalling while the transmit frequency is
// blank.
std::string ChannelCellText(const CRadvexDoc& doc, int n, int column, TextLookup text);
// The text of an option column's stored bit, also for an empty channel.
std::string OptionText(const CRadvexDoc& doc, int n, int column, TextLookup text);
std::array<std::string, kValueColumns> ChannelTexts(const CRadvexDoc& doc, int n, TextLookup text);

// The tone list's entry that value names, or empty when it names none: a DCS code as listed
// (in any case), or a tone equal as a number to a listed one (see ToneTenthsOf), so that
// "67", "67.0" and "67.00" are all "67.0" while "67.01" is no tone. The one reading of a
// signalling value from text, for CSV files and the clipboard alike.
std::string ListedToneText(const std::string& value);

// The English interface's texts of the keys above, whatever the language files say.
std::string EnglishText(const std::string& key);
// The Chinese interface's texts of the same keys (accepted when reading files back).
std::string ChineseText(const std::string& key);

// Empties channel n as clearing its receive frequency in the table does: both frequencies
// blank, both signalling fields off, the options back to their defaults. An empty channel is
// left exactly as it is. True when something changed.
bool ClearChannel(CRadvexDoc& doc, int n);
