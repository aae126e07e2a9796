/*
 * Converts channel records between the document image and delimited text, for CSV files and
 * clipboard pastes. SplitTable breaks text into records of fields, and ReadChannelCsv or
 * ReadChannelClipboard feeds them through a TableReader. The reader maps fields to columns, checks
 * each value, and writes each good line into a scratch copy of the image, keeping that channel's
 * resulting 16 bytes. The real document changes only in ApplyChannelTable, and only for a read
 * whose Ok() holds. WriteChannelTable produces the reverse, and DescribeTableMessage turns errors
 * and warnings into text.
 */
#include "radio/ChannelTable.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "radio/FreqCodec.h"
#include "radio/RadvexDoc.h"
#include "radio/ToneCodec.h"

namespace {

// Index 0 is the channel number and the rest are the value columns. Written as the header line by
// WriteChannelTable and used as the heading of every message.
constexpr std::array<const char*, kTableColumns> kHeadings = {
    "Channel", "RX Freq", "RX CTC/DCS", "TX Freq",   "TX CTC/DCS", "Scan Add",
    "W/N",     "Power",   "Busy Lock",  "Scrambler", "Compander"};
// The Chinese interface's headings, and the short heading of the channel column.
constexpr std::array<const char*, kTableColumns> kChineseHeadings = {
    "信道",   "接收频率", "接收亚音", "发射频率", "发射亚音", "扫描添加",
    "宽窄带", "功率",     "繁忙锁定", "扰频",     "压扩"};

std::string Trim(const std::string& s) {
    const char* blanks = " \t\r\n";
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    // All-blank input returns empty before this substr, which would otherwise be given npos
    // arithmetic.
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// ASCII case is ignored; other characters compare as they are.
bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // UTF-8 bytes of non-ASCII characters are 0x80 or above, so they skip tolower and must
        // match exactly.
        if (x < 0x80) x = static_cast<unsigned char>(std::tolower(x));
        if (y < 0x80) y = static_cast<unsigned char>(std::tolower(y));
        if (x != y) return false;
    }
    return true;
}

// Accepts a heading from either list, or "CH" for the channel column. "rx freq" gives 1; an
// unknown heading gives -1.
int ColumnOfHeading(const std::string& heading) {
    for (int c = 0; c < kTableColumns; ++c)
        if (SameText(heading, kHeadings[std::size_t(c)]) ||
            SameText(heading, kChineseHeadings[std::size_t(c)]))
            return c;
    if (SameText(heading, "CH")) return 0;
    return -1;
}

// A field holding the separator, a quote, CR or LF is wrapped in quotes with inner quotes doubled:
// a"b becomes "a""b". Any other field is written as it is.
std::string Quote(const std::string& field, char separator) {
    if (field.find_first_of(std::string(1, separator) + "\"\r\n") == std::string::npos)
        return field;
    std::string out = "\"";
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

bool IsDigits(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A frequency as the table takes it: digits with at most one point, at least one digit.
bool IsFreqNumber(const std::string& s) {
    const std::size_t point = s.find('.');
    if (point == std::string::npos) return IsDigits(s);
    const std::string whole = s.substr(0, point), fraction = s.substr(point + 1);
    // "." alone is rejected, while ".5" and "5." pass. "1.2.3" fails because its fraction "2.3" is
    // not all digits.
    if (whole.empty() && fraction.empty()) return false;
    return (whole.empty() || IsDigits(whole)) && (fraction.empty() || IsDigits(fraction));
}

// Checks table lines and stores the good ones into its own copy of the image, so the caller's
// document is untouched. ReadHeader or UseColumns must run first, because FieldCountOk, ChannelOf,
// ChannelField and ReadChannel all go by m_columnOfField. m_taken carries across lines to catch a
// channel given twice.
class TableReader {
public:
    TableReader(const CRadvexDoc& doc, std::int32_t lower, std::int32_t upper)
        : m_scratch(std::make_unique<CRadvexDoc>()), m_lower(lower), m_upper(upper) {
        // The whole image is copied, so a setter that writes only part of a record keeps the
        // document's current bytes for the rest.
        std::memcpy(m_scratch->GetImage(), doc.GetImage(), CRadvexDoc::kImageSize);
    }

    ChannelTableRead result;

    // An error at a field (1 for the first; 0 for the whole line) under heading column.
    void Error(int line, int field, int column, TableIssue issue, const std::string& value,
               const std::string& detail = {}) {
        // Heading gives an empty heading for column -1, which marks an error that belongs to the
        // whole line.
        result.errors.push_back({line, field, Heading(column), issue, value, detail});
    }

    // Maps the header's fields to columns; false (with errors) when it does not name each
    // column once.
    bool ReadHeader(const TableRecord& header, bool channelRequired) {
        // A field stays -1, and its values are never read, unless its heading is known and not yet
        // seen.
        m_columnOfField.assign(header.fields.size(), -1);
        std::array<bool, kTableColumns> seen{};
        bool ok = true;
        for (std::size_t f = 0; f < header.fields.size(); ++f) {
            const std::string heading = Trim(header.fields[f]);
            const int column = ColumnOfHeading(heading);
            if (heading.empty()) {
                // A column without a heading (a spreadsheet's trailing separator) is no column
                // of ours: its values are not read.
            } else if (column < 0) {
                result.errors.push_back(
                    {header.line, int(f) + 1, heading, TableIssue::UnknownColumn, heading, {}});
                ok = false;
            } else if (seen[std::size_t(column)]) {
                result.errors.push_back(
                    {header.line, int(f) + 1, heading, TableIssue::DuplicateColumn, heading, {}});
                ok = false;
            } else {
                seen[std::size_t(column)] = true;
                m_columnOfField[f] = column;
            }
        }
        // The channel column is required only when channelRequired is set. A clipboard header may
        // leave it out because pasted lines are numbered from the first channel instead. A
        // missing-column error has field 0 and gives the English heading.
        for (int c = channelRequired ? 0 : 1; c < kTableColumns; ++c) {
            if (seen[std::size_t(c)]) continue;
            result.errors.push_back({header.line,
                                     0,
                                     kHeadings[std::size_t(c)],
                                     TableIssue::MissingColumn,
                                     kHeadings[std::size_t(c)],
                                     {}});
            ok = false;
        }
        return ok;
    }

    // A line without a header takes the table order. A first line of ten fields maps to columns 1
    // onward; any other count maps to all columns from 0. FieldCountOk then rejects each line
    // whose count differs from the size chosen here.
    void UseColumns(int fields) {
        m_columnOfField.clear();
        // Ten fields are the values alone; otherwise the CSV's columns.
        const int first = fields == kValueColumns ? 1 : 0;
        for (int c = first; c < kTableColumns; ++c) m_columnOfField.push_back(c);
    }

    // The channel a CSV line names, or 0 after an error.
    int ChannelOf(const TableRecord& record) {
        for (std::size_t f = 0; f < m_columnOfField.size(); ++f) {
            if (m_columnOfField[f] != 0) continue;
            const std::string text = Trim(record.fields[f]);
            // The limit of three digits keeps stoi clear of overflow. Text that is not one to
            // three digits becomes 0 and fails the range check, and a leading zero is accepted:
            // "007" gives 7.
            const int n = IsDigits(text) && text.size() <= 3 ? std::stoi(text) : 0;
            if (n < 1 || n > CRadvexDoc::kChannels) {
                Error(record.line, int(f) + 1, 0, TableIssue::BadChannel, text);
                return 0;
            }
            // A channel counts as taken as soon as its number is read, even if that line's values
            // later fail, so a later line giving it again is a DuplicateChannel error.
            if (m_taken[std::size_t(n)]) {
                Error(record.line, int(f) + 1, 0, TableIssue::DuplicateChannel, text);
                return 0;
            }
            m_taken[std::size_t(n)] = true;
            return n;
        }
        return 0;
    }

    // The line's Channel field, trimmed; empty when the columns have none.
    std::string ChannelField(const TableRecord& record) const {
        // Also bounded by the record's size, because left-over clipboard lines reach here without
        // a field-count check.
        for (std::size_t f = 0; f < m_columnOfField.size() && f < record.fields.size(); ++f)
            if (m_columnOfField[f] == 0) return Trim(record.fields[f]);
        return {};
    }

    bool FieldCountOk(const TableRecord& record) {
        if (record.fields.size() == m_columnOfField.size()) return true;
        // The line's count becomes the message's %1 and the expected count its %2.
        Error(record.line, 0, -1, TableIssue::FieldCount, std::to_string(record.fields.size()),
              std::to_string(m_columnOfField.size()));
        return false;
    }

    // Checks every value of the line and, when all are good, stores them into channel n of
    // the copy the way the table's editors store them.
    void ReadChannel(const TableRecord& record, int n) {
        // Builds the reverse map from column to field. -1 marks a column the line does not have,
        // and text() then reads it as empty.
        m_fieldOf.fill(-1);
        for (std::size_t f = 0; f < m_columnOfField.size(); ++f)
            if (m_columnOfField[f] >= 0) m_fieldOf[std::size_t(m_columnOfField[f])] = int(f);
        // Only errors raised by this line decide whether it is stored, so errors from earlier
        // lines do not stop it.
        const std::size_t errorsBefore = result.errors.size();
        auto text = [&](int column) {
            const int f = m_fieldOf[std::size_t(column)];
            return f < 0 ? std::string() : Trim(record.fields[std::size_t(f)]);
        };
        auto fieldNumber = [&](int column) { return m_fieldOf[std::size_t(column)] + 1; };

        // An empty receive frequency marks an empty channel: it is cleared, and blank options are
        // allowed for it.
        const std::string rx = text(1);
        std::array<std::string, kValueColumns> stored;
        // Columns 1 and 3 are the receive and transmit frequencies. Each is checked for form and
        // then for the band, and stored as the text that encoding and decoding give back, which is
        // what the image will hold. A blank value stays empty.
        for (int column : {1, 3}) {
            const std::string value = text(column);
            if (value.empty()) continue;
            if (!IsFreqNumber(value)) {
                Error(record.line, fieldNumber(column), column, TableIssue::BadNumber, value);
                continue;
            }
            const std::int64_t v = ParseFreqText(value);
            if (v < m_lower || v > m_upper) {
                Error(record.line, fieldNumber(column), column, TableIssue::OutsideBand, value,
                      FormatLimit(m_lower) + " - " + FormatLimit(m_upper));
                continue;
            }
            BYTE field[4];
            EncodeFreq(field, value);
            stored[std::size_t(column - 1)] = DecodeFreq(field);
            const std::size_t point = value.find('.');
            // True when a digit from the sixth after the point on is not zero. "145.1234567" is
            // cut because "67" would be lost, while "145.1234500" is not.
            const bool cut = point != std::string::npos &&
                             value.find_first_not_of('0', std::min(value.size(), point + 6)) !=
                                 std::string::npos;
            // Not an error: the line is still stored, and the warning shows the value as it will
            // be kept.
            if (SnapFreq(v) != v || cut)
                result.warnings.push_back({record.line, fieldNumber(column), Heading(column),
                                           TableIssue::Snapped, value,
                                           stored[std::size_t(column - 1)]});
        }
        for (int column : {2, 4}) {
            const std::string value = text(column);
            // A blank value or the off text leaves the tone empty. The English off text matches in
            // any ASCII case; the Chinese one must match exactly.
            if (value.empty() || SameText(value, EnglishText("IDS_OFF")) ||
                value == ChineseText("IDS_OFF"))
                continue;
            // ListedToneText gives empty for text that is not in the list, and that is reported as
            // an error.
            stored[std::size_t(column - 1)] = ListedToneText(value);
            if (stored[std::size_t(column - 1)].empty())
                Error(record.line, fieldNumber(column), column, TableIssue::BadTone, value);
        }
        // Sized one past the value columns so that a column number can index it directly.
        std::array<int, kValueColumns + 1> bits{};
        for (int column = 5; column <= kLastValueColumn; ++column) {
            const std::string value = text(column);
            const OptionColumnKeys& keys = OptionKeysOf(column);
            // The first key means bit 0 and the second bit 1. Any other value, or a blank on a
            // channel with a receive frequency, is an error naming both English choices.
            if (Matches(value, keys.key0)) {
                bits[std::size_t(column)] = 0;
            } else if (Matches(value, keys.key1)) {
                bits[std::size_t(column)] = 1;
            } else if (value.empty() && rx.empty()) {
                bits[std::size_t(column)] = -1;  // an empty channel needs no options
            } else {
                Error(record.line, fieldNumber(column), column, TableIssue::BadValue, value,
                      EnglishText(keys.key0) + "/" + EnglishText(keys.key1));
            }
        }
        // A line with any error leaves the scratch copy and the records as they were.
        if (result.errors.size() != errorsBefore) return;

        CRadvexDoc& doc = *m_scratch;
        if (rx.empty()) {
            // The line's transmit frequency, tones and options have been checked above, but they
            // are not stored here.
            ClearChannel(doc, n);
        } else {
            doc.SetFreqText(n, true, stored[0]);
            doc.SetToneText(n, true, stored[1]);
            doc.SetFreqText(n, false, stored[2]);
            // No transmit frequency, no transmit signalling: as clearing it in the table.
            doc.SetToneText(n, false, stored[2].empty() ? std::string() : stored[3]);
            for (int column = 5; column <= kLastValueColumn; ++column)
                SetOptionBit(doc, n, column, bits[std::size_t(column)]);
        }
        // Channel n's bytes are read from offset 16 * n after all the setters, so the record holds
        // exactly what ApplyChannelTable will write.
        std::array<BYTE, 16> bytes;
        std::memcpy(bytes.data(), doc.GetImage() + 16 * n, bytes.size());
        result.records.emplace_back(n, bytes);
    }

private:
    std::string Heading(int column) const {
        return column >= 0 && column < kTableColumns ? kHeadings[std::size_t(column)] : "";
    }

    // English text matches in any ASCII case, and Chinese text only exactly.
    static bool Matches(const std::string& value, const char* key) {
        return SameText(value, EnglishText(key)) || value == ChineseText(key);
    }

    std::unique_ptr<CRadvexDoc> m_scratch;
    std::int32_t m_lower, m_upper;
    std::vector<int> m_columnOfField;
    std::array<int, kTableColumns> m_fieldOf{};
    // Sized one past the channel count so that it can be indexed by the 1-based channel number.
    std::array<bool, CRadvexDoc::kChannels + 1> m_taken{};
};

bool IsBlankRecord(const TableRecord& record) {
    // True for a blank line, which holds one empty field, and for a line of only separators and
    // blanks.
    return std::all_of(record.fields.begin(), record.fields.end(),
                       [](const std::string& f) { return Trim(f).empty(); });
}

std::string Replace(std::string format, const std::string& marker, const std::string& value) {
    // Only the first occurrence of the marker is replaced; the text is unchanged when the marker
    // is absent.
    const std::size_t at = format.find(marker);
    if (at != std::string::npos) format.replace(at, marker.size(), value);
    return format;
}

}  // namespace

const std::array<const char*, kTableColumns>& ChannelTableHeadings() { return kHeadings; }

bool SplitTable(const std::string& text, char separator, std::vector<TableRecord>& records,
                int* badLine) {
    records.clear();
    // Skips a UTF-8 byte order mark at the start of the text.
    std::size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int line = 1;
    // Every record starts with one empty field, so fields.back() is always valid.
    TableRecord record{line, {std::string()}};
    bool quoted = false;
    int quoteLine = 0;
    bool any = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    record.fields.back() += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // A line break inside quotes stays in the field and advances the line count, while
                // the record keeps the line where it began.
                if (c == '\n') ++line;
                record.fields.back() += c;
            }
            continue;
        }
        // A quote opens a quoted field only at the start of a field; elsewhere it is an ordinary
        // character. Text after a closing quote is appended, so "ab"c reads as abc.
        if (c == '"' && record.fields.back().empty()) {
            quoted = true;
            quoteLine = line;
            any = true;
        } else if (c == separator) {
            record.fields.emplace_back();
            any = true;
        } else if (c == '\r' || c == '\n') {
            // CR LF counts as one break, and so does a lone CR or a lone LF.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            records.push_back(std::move(record));
            ++line;
            record = TableRecord{line, {std::string()}};
            any = false;
        } else {
            record.fields.back() += c;
            any = true;
        }
    }
    if (quoted) {
        // Reports the line where the unclosed quote opened, not the last line of the text.
        if (badLine) *badLine = quoteLine;
        return false;
    }
    // A final line without a break is kept only if it had content, so text ending in a line break
    // gives no extra empty record.
    if (any) records.push_back(std::move(record));
    return true;
}

// Writes the English headings, then one line per requested channel in the order given: the number,
// then the channel's English texts, each line ending in CR LF.
std::string WriteChannelTable(const CRadvexDoc& doc, const std::vector<int>& channels,
                              char separator) {
    std::string out;
    for (int c = 0; c < kTableColumns; ++c) {
        if (c) out += separator;
        out += Quote(kHeadings[std::size_t(c)], separator);
    }
    out += "\r\n";
    for (int n : channels) {
        out += std::to_string(n);
        for (const std::string& value : ChannelTexts(doc, n, &EnglishText))
            out += separator + Quote(value, separator);
        out += "\r\n";
    }
    return out;
}

ChannelTableRead ReadChannelCsv(const CRadvexDoc& doc, const std::string& text, std::int32_t lower,
                                std::int32_t upper) {
    TableReader reader(doc, lower, upper);
    std::vector<TableRecord> records;
    int badLine = 0;
    if (!SplitTable(text, kCsvSeparator, records, &badLine)) {
        reader.Error(badLine, 0, -1, TableIssue::UnclosedQuote, "");
        return std::move(reader.result);
    }
    auto first = std::find_if_not(records.begin(), records.end(), IsBlankRecord);
    if (first == records.end()) {
        reader.Error(1, 0, -1, TableIssue::NoHeader, "");
        return std::move(reader.result);
    }
    // A header that fails leaves only the header errors, because no line can be read without its
    // columns.
    if (!reader.ReadHeader(*first, true)) return std::move(reader.result);
    for (auto it = first + 1; it != records.end(); ++it) {
        // A blank line is skipped, and a line with the wrong field count is reported but reads no
        // channel number.
        if (IsBlankRecord(*it) || !reader.FieldCountOk(*it)) continue;
        if (const int n = reader.ChannelOf(*it)) reader.ReadChannel(*it, n);
    }
    // Any error empties the records, so a read is applied whole or not at all.
    if (!reader.result.Ok()) reader.result.records.clear();
    return std::move(reader.result);
}

ChannelTableRead ReadChannelClipboard(const CRadvexDoc& doc, const std::string& text,
                                      int firstChannel) {
    // Checks frequencies against the document's own band limits, where a CSV read takes the
    // caller's.
    TableReader reader(doc, doc.GetLowerLimit(), doc.GetUpperLimit());
    std::vector<TableRecord> records;
    int badLine = 0;
    if (!SplitTable(text, kClipboardSeparator, records, &badLine)) {
        reader.Error(badLine, 0, -1, TableIssue::UnclosedQuote, "");
        return std::move(reader.result);
    }
    // Blank lines are dropped before numbering, so they take no channel; messages keep each line's
    // number in the text.
    records.erase(std::remove_if(records.begin(), records.end(), IsBlankRecord), records.end());
    // Empty text gives a result with no errors and no records.
    if (records.empty()) return std::move(reader.result);
    auto it = records.begin();
    // The first line is a header only when its first field names a column. Otherwise the field
    // count of the first line picks the columns.
    if (ColumnOfHeading(Trim(it->fields[0])) >= 0) {
        if (!reader.ReadHeader(*it, false)) return std::move(reader.result);
        ++it;
    } else {
        reader.UseColumns(int(it->fields.size()));
    }
    // Lines fill consecutive channels from firstChannel, and any Channel field in a line does not
    // change that numbering. A line with the wrong field count still uses up its channel number.
    for (int n = firstChannel; it != records.end() && n <= CRadvexDoc::kChannels; ++it, ++n) {
        if (reader.FieldCountOk(*it)) reader.ReadChannel(*it, n);
    }
    // Lines past the last channel go to leftOver with their line and Channel field; they are not
    // checked.
    for (; it != records.end(); ++it)
        reader.result.leftOver.push_back({it->line, reader.ChannelField(*it)});
    if (!reader.result.Ok()) reader.result.records.clear();
    return std::move(reader.result);
}

bool ApplyChannelTable(CRadvexDoc& doc, const ChannelTableRead& read) {
    // A read whose Ok() fails writes nothing.
    if (!read.Ok()) return false;
    bool changed = false;
    for (const auto& [n, bytes] : read.records) {
        BYTE* record = doc.GetImage() + 16 * n;
        // A record equal to the document's bytes is skipped, so the result tells whether anything
        // changed.
        if (std::memcmp(record, bytes.data(), bytes.size()) == 0) continue;
        std::memcpy(record, bytes.data(), bytes.size());
        changed = true;
    }
    return changed;
}

// English formats by key, with %1, %2, %3 and %4 filled in by DescribeTableMessage. An unknown key
// gives empty text.
std::string EnglishTableFormat(const std::string& key) {
    static const std::pair<const char*, const char*> kFormats[] = {
        {"IDS_TABLE_AT_FIELD", "Line %1, column %2 (%3): %4"},
        {"IDS_TABLE_AT_LINE", "Line %1: %4"},
        {"IDS_TABLE_NO_HEADER", "no header line"},
        {"IDS_TABLE_UNCLOSED_QUOTE", "a quoted field is not closed"},
        {"IDS_TABLE_UNKNOWN_COLUMN", "unknown column \"%1\""},
        {"IDS_TABLE_DUPLICATE_COLUMN", "column \"%1\" is given twice"},
        {"IDS_TABLE_MISSING_COLUMN", "column \"%1\" is missing"},
        {"IDS_TABLE_FIELD_COUNT", "%1 fields where the header has %2"},
        {"IDS_TABLE_BAD_CHANNEL", "channel \"%1\" is not a number from 1 to 16"},
        {"IDS_TABLE_DUPLICATE_CHANNEL", "channel %1 is given twice"},
        {"IDS_TABLE_BAD_NUMBER", "\"%1\" is not a frequency"},
        {"IDS_TABLE_OUTSIDE_BAND", "%1 is outside the band %2 MHz"},
        {"IDS_TABLE_BAD_TONE", "\"%1\" is not in the CTC/DCS list"},
        {"IDS_TABLE_BAD_VALUE", "\"%1\" is not one of %2"},
        {"IDS_TABLE_SNAPPED", "%1 is stored as %2"},
    };
    for (const auto& [k, v] : kFormats)
        if (key == k) return v;
    return {};
}

std::string DescribeTableMessage(const TableMessage& m, TextLookup text) {
    std::string where;
    // A message with a field number uses the line, field and heading form; one with 0 uses the
    // line-only form.
    if (m.column > 0)
        where = Replace(Replace(Replace(text("IDS_TABLE_AT_FIELD"), "%1", std::to_string(m.line)),
                                "%2", std::to_string(m.column)),
                        "%3", m.heading);
    else
        where = Replace(text("IDS_TABLE_AT_LINE"), "%1", std::to_string(m.line));
    const char* key = "";
    // An issue without a case here leaves the key empty, and the message then holds only the
    // location.
    switch (m.issue) {
        case TableIssue::NoHeader:
            key = "IDS_TABLE_NO_HEADER";
            break;
        case TableIssue::UnclosedQuote:
            key = "IDS_TABLE_UNCLOSED_QUOTE";
            break;
        case TableIssue::UnknownColumn:
            key = "IDS_TABLE_UNKNOWN_COLUMN";
            break;
        case TableIssue::DuplicateColumn:
            key = "IDS_TABLE_DUPLICATE_COLUMN";
            break;
        case TableIssue::MissingColumn:
            key = "IDS_TABLE_MISSING_COLUMN";
            break;
        case TableIssue::FieldCount:
            key = "IDS_TABLE_FIELD_COUNT";
            break;
        case TableIssue::BadChannel:
            key = "IDS_TABLE_BAD_CHANNEL";
            break;
        case TableIssue::DuplicateChannel:
            key = "IDS_TABLE_DUPLICATE_CHANNEL";
            break;
        case TableIssue::BadNumber:
            key = "IDS_TABLE_BAD_NUMBER";
            break;
        case TableIssue::OutsideBand:
            key = "IDS_TABLE_OUTSIDE_BAND";
            break;
        case TableIssue::BadTone:
            key = "IDS_TABLE_BAD_TONE";
            break;
        case TableIssue::BadValue:
            key = "IDS_TABLE_BAD_VALUE";
            break;
        case TableIssue::Snapped:
            key = "IDS_TABLE_SNAPPED";
            break;
    }
    // The value comes from the file: it goes in last, so nothing in it is taken for a marker.
    const std::string what = Replace(Replace(text(key), "%2", m.detail), "%1", m.value);
    return where.find("%4") != std::string::npos ? Replace(where, "%4", what) : where + what;
}
