// The INI reader and writer on a file made of the fuzz bytes: long lines, no final newline, NUL
// bytes, invalid UTF-8, CR/LF mixtures and (repeated) huge files.
//
// Checks: a read never returns more than size - 1 bytes and cuts the full value only before a
// character's lead byte; a write the arguments allow succeeds and reads back as written; a
// refused write leaves the file as it was; a write keeps every other line byte for byte and
// every other key's value; writing the same value twice changes nothing the second time.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/core/Profile.h"

namespace {

constexpr std::string_view kBlanks = " \t\r\v\f";

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool SameName(std::string_view a, std::string_view b) { return Lower(Trim(a)) == Lower(Trim(b)); }

std::string ReadBack(const std::string& value) {
    std::string_view v = Trim(value);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

// Physical lines with their terminators, as the writer is to keep them.
std::vector<std::string> Lines(const std::string& content) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < content.size()) {
        const auto nl = content.find('\n', pos);
        const auto end = nl == std::string::npos ? content.size() : nl + 1;
        lines.push_back(content.substr(pos, end - pos));
        pos = end;
    }
    return lines;
}

std::string WithoutEol(std::string line) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// A section or key name taken from the file itself, so that writes often meet existing entries.
void NameFromFile(const std::string& content, unsigned pick, std::string& section, std::string& key) {
    std::vector<std::pair<std::string, std::string>> found;
    std::string current;
    for (const auto& raw : Lines(content)) {
        const std::string line = WithoutEol(raw);
        const auto t = Trim(line);
        if (!t.empty() && t.front() == '[') {
            auto name = t.substr(1);
            name = name.substr(0, name.find(']'));
            current = std::string(Trim(name));
            found.emplace_back(current, "");
        } else if (const auto eq = line.find('='); eq != std::string::npos) {
            found.emplace_back(current, std::string(Trim(std::string_view(line).substr(0, eq))));
        }
    }
    if (found.empty()) return;
    const auto& f = found[pick % found.size()];
    section = f.first;
    if (!f.second.empty()) key = f.second;
}

void CheckCut(const std::string& cut, const std::string& full, std::size_t size) {
    using fuzz::Check;
    using fuzz::Show;
    if (size == 0) {
        Check(cut.empty(), "size 0 gives the empty text", Show(cut));
        return;
    }
    Check(cut.size() <= size - 1, "a read never exceeds size - 1 bytes",
          std::to_string(cut.size()) + " > " + std::to_string(size - 1));
    Check(full.compare(0, cut.size(), cut) == 0, "a cut value is a prefix of the whole value",
          Show(cut) + " vs " + Show(full));
    if (cut.size() == full.size()) return;
    const auto isCont = [&](std::size_t i) {
        return (static_cast<unsigned char>(full[i]) & 0xC0) == 0x80;
    };
    if (cut.size() == size - 1) {
        // Cut at the limit: either not inside a character, or the bytes are no UTF-8 at all.
        bool longRun = cut.size() >= 4;
        for (std::size_t i = cut.size() - (longRun ? 4 : 0); longRun && i < cut.size(); ++i)
            longRun = isCont(i);
        Check(!isCont(cut.size()) || longRun, "a value is not cut inside a UTF-8 character",
              Show(full) + " at " + std::to_string(cut.size()));
    } else {
        Check(!isCont(cut.size()), "a shortened cut ends before a lead byte",
              Show(full) + " at " + std::to_string(cut.size()));
        for (std::size_t i = cut.size() + 1; i < size - 1; ++i)
            Check(isCont(i), "a shortened cut drops only one character",
                  Show(full) + " at " + std::to_string(cut.size()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzz::Check;
    using fuzz::Show;
    FuzzedDataProvider in(data, size);
    const std::uint8_t flags = in.ConsumeIntegral<std::uint8_t>();
    const unsigned pick = in.ConsumeIntegral<std::uint8_t>();
    const unsigned pick2 = in.ConsumeIntegral<std::uint8_t>();
    const std::size_t readSize = in.ConsumeIntegralInRange<std::size_t>(0, 1100);
    std::string section = in.ConsumeRandomLengthString(64);
    std::string key = in.ConsumeRandomLengthString(64);
    const std::string value = in.ConsumeRandomLengthString(300);
    std::string section2 = in.ConsumeRandomLengthString(64);
    std::string key2 = in.ConsumeRandomLengthString(64);
    std::string content = in.ConsumeRemainingBytesAsString();

    if ((flags & 0xF0) == 0xF0 && !content.empty()) {
        // A huge file: the same bytes many times over, up to about 1 MB.
        const std::size_t times = std::min<std::size_t>(1 + (flags & 0x1F) * 32,
                                                        (1u << 20) / content.size() + 1);
        std::string big;
        big.reserve(content.size() * times);
        for (std::size_t i = 0; i < times; ++i) big += content;
        content.swap(big);
    }
    if (flags & 1) NameFromFile(content, pick, section, key);
    if (flags & 2) NameFromFile(content, pick2, section2, key2);

    const std::string path = fuzz::ScratchDir() + "/setting.ini";
    if (flags & 4) {
        ::unlink(path.c_str());
        content.clear();
    } else {
        fuzz::WriteFile(path, content);
    }

    constexpr std::size_t kWhole = 1u << 24;
    const std::string def = "\x01missing";
    const std::string full = platform::GetPrivateProfileString(section, key, def, kWhole, path);
    const std::string cut = platform::GetPrivateProfileString(section, key, def, readSize, path);
    CheckCut(cut, full, readSize);
    (void)platform::GetPrivateProfileInt(section, key, 7, path);
    const std::string other = platform::GetPrivateProfileString(section2, key2, def, kWhole, path);

    const bool allowed = !Trim(section).empty() && !Trim(key).empty() &&
                         section.find_first_of("\r\n") == std::string::npos &&
                         key.find_first_of("\r\n") == std::string::npos &&
                         value.find_first_of("\r\n") == std::string::npos &&
                         Trim(section).find(']') == std::string_view::npos &&
                         Trim(key).find('=') == std::string_view::npos &&
                         Trim(key).front() != '[';
    const bool ok = platform::WritePrivateProfileString(section, key, value, path);
    const std::string after = fuzz::ReadFile(path);
    const std::string detail = "section " + Show(section) + " key " + Show(key) + " value " +
                               Show(value) + "\nfile " + Show(content, 400) + "\nafter " +
                               Show(after, 400);
    if (!ok) {
        Check(!allowed, "a write with acceptable names and value succeeds", detail);
        Check(after == content, "a refused write leaves the file as it was", detail);
        return 0;
    }
    Check(allowed, "a write with unacceptable names or value is refused", detail);

    const std::string got = platform::GetPrivateProfileString(section, key, def, kWhole, path);
    Check(got == ReadBack(value), "a written value reads back", detail + "\nread " + Show(got));

    if (!(SameName(section, section2) && SameName(key, key2))) {
        const std::string other2 =
            platform::GetPrivateProfileString(section2, key2, def, kWhole, path);
        Check(other2 == other, "a write leaves other keys' values alone",
              detail + "\nother " + Show(section2) + "/" + Show(key2) + ": " + Show(other) +
                  " became " + Show(other2));
    }

    // Every old line but the one rewritten survives byte for byte around the one changed or
    // added place; a last line without a terminator may gain one.
    const auto newLines = Lines(after);
    bool kept = false;
    for (const char* eol : {"", "\n", "\r\n"}) {
        auto oldLines = Lines(content);
        if (*eol && (oldLines.empty() || oldLines.back().back() == '\n')) continue;
        if (*eol) oldLines.back() += eol;
        std::size_t prefix = 0;
        while (prefix < oldLines.size() && prefix < newLines.size() &&
               oldLines[prefix] == newLines[prefix])
            ++prefix;
        std::size_t suffix = 0;
        while (suffix < oldLines.size() - prefix && suffix < newLines.size() - prefix &&
               oldLines[oldLines.size() - 1 - suffix] == newLines[newLines.size() - 1 - suffix])
            ++suffix;
        if (oldLines.size() - prefix - suffix <= 1 && newLines.size() - prefix - suffix <= 3) {
            kept = true;
            break;
        }
    }
    Check(kept, "a write keeps every other line and changes one place", detail);

    Check(platform::WritePrivateProfileString(section, key, value, path) &&
              fuzz::ReadFile(path) == after,
          "writing the same value again changes nothing", detail);
    return 0;
}
