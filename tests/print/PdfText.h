#pragma once
// Reads a printed PDF back through poppler's command-line tools: the words with their boxes
// (pdftotext -bbox) and the page count (pdfinfo).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace pdftext {

inline std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a shell command and returns what it wrote to standard output.
inline std::string Run(const std::string& command, int* status = nullptr) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        int rc = pclose(pipe);
        if (status) *status = rc;
    } else if (status) {
        *status = -1;
    }
    return out;
}

struct Word {
    int page = 0;                                   // from 1
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // points, y from the top of the page
    std::string text;
};

struct Page {
    double width = 0, height = 0;
};

struct Document {
    std::vector<Page> pages;
    std::vector<Word> words;
};

inline std::string Unescape(std::string s) {
    static const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"},   {"&gt;", ">"},  {"&quot;", "\""},
        {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities) {
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
            s.replace(at, std::string(from).size(), to);
    }
    return s;
}

inline Document Read(const std::string& pdf) {
    Document doc;
    const std::string html = Run("pdftotext -bbox " + Quote(pdf) + " - 2>/dev/null");
    static const std::regex pageRe(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
    static const std::regex wordRe(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<std::pair<size_t, Page>> pageStarts;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), pageRe);
         it != std::sregex_iterator(); ++it)
        pageStarts.push_back({size_t(it->position()), {std::stod((*it)[1]), std::stod((*it)[2])}});
    for (const auto& [at, page] : pageStarts) doc.pages.push_back(page);
    for (auto it = std::sregex_iterator(html.begin(), html.end(), wordRe);
         it != std::sregex_iterator(); ++it) {
        const size_t pos = size_t(it->position());
        int page = 0;
        while (page < int(pageStarts.size()) && pageStarts[page].first < pos) ++page;
        doc.words.push_back({page, std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                             std::stod((*it)[4]), Unescape((*it)[5])});
    }
    return doc;
}

// A run of words on one baseline whose gaps are no wider than a few spaces: one text drawn by
// one call (a settings entry, a cell), as opposed to the next column further right.
struct TextRun {
    int page = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string text;
};

// Groups the words into runs: same page, same top (within tolerance), gap below maxGap points.
inline std::vector<TextRun> Runs(const Document& doc, double maxGap = 6.0) {
    std::vector<Word> words = doc.words;
    std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
        if (a.page != b.page) return a.page < b.page;
        if (std::abs(a.yMin - b.yMin) > 1.0) return a.yMin < b.yMin;
        return a.xMin < b.xMin;
    });
    std::vector<TextRun> runs;
    for (const Word& w : words) {
        if (!runs.empty()) {
            TextRun& last = runs.back();
            if (last.page == w.page && std::abs(last.yMin - w.yMin) <= 1.0 &&
                w.xMin - last.xMax <= maxGap && w.xMin >= last.xMin) {
                last.text += " " + w.text;
                last.xMax = w.xMax;
                last.yMax = std::max(last.yMax, w.yMax);
                continue;
            }
        }
        runs.push_back({w.page, w.xMin, w.yMin, w.xMax, w.yMax, w.text});
    }
    return runs;
}

inline const TextRun* FindRun(const std::vector<TextRun>& runs, const std::string& text) {
    for (const TextRun& r : runs)
        if (r.text == text) return &r;
    return nullptr;
}

inline int PageCount(const std::string& pdf) {
    const std::string info = Run("pdfinfo " + Quote(pdf) + " 2>/dev/null");
    std::smatch m;
    static const std::regex pagesRe(R"re(Pages:\s+(\d+))re");
    return std::regex_search(info, m, pagesRe) ? std::stoi(m[1]) : 0;
}

}  // namespace pdftext
