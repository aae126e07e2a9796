#pragma once
// Channels as a table of text: the CSV files (comma-separated, RFC 4180, UTF-8) and the
// clipboard (tab-separated). One line per channel with the columns
//   Channel, RX Freq, RX CTC/DCS, TX Freq, TX CTC/DCS, Scan Add, W/N, Power, Busy Lock,
//   Scrambler, Compander
// written in the English interface's texts whatever the interface language, so that files
// exchange between users; reading also takes the Chinese headings and values. An empty RX Freq
// is an empty channel.
//
// Reading is all or nothing: it checks every value and builds the new channel records on a copy
// of the document, and only a read without errors is applied.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"
#include "radio/ChannelText.h"

class CRadvexDoc;

constexpr char kCsvSeparator = ',';
constexpr char kClipboardSeparator = '\t';
constexpr int kTableColumns = 11;  // the channel number and the ten values

// The English headings, in column order.
const std::array<const char*, kTableColumns>& ChannelTableHeadings();

enum class TableIssue {
    NoHeader,          // the text holds no header line
    UnclosedQuote,     // a quoted field runs to the end of the text
    UnknownColumn,     // a heading that names no column
    DuplicateColumn,   // a heading given twice
    MissingColumn,     // a column the header lacks
    FieldCount,        // a line with more or fewer fields than the header
    BadChannel,        // a channel that is not a number from 1 to 16
    DuplicateChannel,  // a channel given on two lines
    BadNumber,         // a frequency that is no number
    OutsideBand,       // a frequency outside the band limits
    BadTone,           // a signalling text that is not in the tone list
    BadValue,          // an option text that is not one of the column's two
    Snapped,           // warning: the frequency is stored on the channel raster
};

struct TableMessage {
    int line = 0;    // 1 for the first line of the text
    int column = 0;  // 1 for the first field of the line; 0 for the whole line
    std::string heading;
    TableIssue issue = TableIssue::NoHeader;
    std::string value;
    std::string detail;  // OutsideBand: the band; Snapped: the stored text; BadValue: choices
};

// A pasted line that found no channel to go to: it lies below channel 16.
struct TableLeftOver {
    int line = 0;
    std::string channel;  // its Channel field as written; empty when the text has no such column
};

struct ChannelTableRead {
    std::vector<TableMessage> errors;
    std::vector<TableMessage> warnings;
    // The channels to write and their new 16-byte records, in the order of the text.
    std::vector<std::pair<int, std::array<BYTE, 16>>> records;
    // Clipboard text: the lines beyond channel 16, which are not read.
    std::vector<TableLeftOver> leftOver;
    bool Ok() const { return errors.empty(); }
};

// The header line and one line per channel, in the order given, each line ended by CR LF.
std::string WriteChannelTable(const CRadvexDoc& doc, const std::vector<int>& channels,
                              char separator);

// A CSV file: the header line is required and every line names its channel. Frequencies are
// checked against lower..upper (10 Hz units).
ChannelTableRead ReadChannelCsv(const CRadvexDoc& doc, const std::string& text, std::int32_t lower,
                                std::int32_t upper);

// Clipboard text: the header is optional (without it the columns are those of the CSV, or the
// ten values alone); line k goes to channel firstChannel + k whatever its channel column says,
// as many lines as fit up to channel 16; the lines that do not fit are listed in leftOver.
// Frequencies are checked against the document's band.
ChannelTableRead ReadChannelClipboard(const CRadvexDoc& doc, const std::string& text,
                                      int firstChannel);

// Writes the records of a read without errors; true when a byte changed.
bool ApplyChannelTable(CRadvexDoc& doc, const ChannelTableRead& read);

// One message as text: "Line 3, column 2 (RX Freq): ..." with the formats looked up by key
// (IDS_TABLE_...), so the window shows them in its language.
std::string DescribeTableMessage(const TableMessage& message, TextLookup text);
// The English formats, for radvex-cli, whose messages are English like all its others.
std::string EnglishTableFormat(const std::string& key);

// The RFC 4180 records of text, each with the line it starts on; false (with the line of the
// open quote) when a quoted field is not closed. A leading byte-order mark is skipped.
struct TableRecord {
    int line = 0;
    std::vector<std::string> fields;
};
bool SplitTable(const std::string& text, char separator, std::vector<TableRecord>& records,
                int* badLine);
