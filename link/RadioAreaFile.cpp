/*
 * Moves a radio area between byte vectors and data files by running each one through a fresh
 * CRadvexDoc. A new document supplies the factory bytes. Loading checks the file's size, then lets
 * the document read it and reject it. Saving copies the area over a new document's image before
 * the document writes the file.
 */
#include "link/RadioAreaFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "app/AppState.h"
#include "radio/RadvexDoc.h"

namespace {

void NewDocument(CRadvexDoc& doc) {
    // Every document here starts from OnNewDocument with this flag set, so loading and saving
    // begin from the same bytes that FactoryRadioArea returns.
    SkipClearFlag() = true;
    doc.OnNewDocument();
}

}  // namespace

std::vector<std::uint8_t> FactoryRadioArea() {
    CRadvexDoc doc;
    NewDocument(doc);
    return {doc.GetImage(), doc.GetImage() + CRadvexDoc::kRadioAreaSize};
}

bool LoadRadioArea(const std::string& path, std::vector<std::uint8_t>& area, std::string& error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    if (static_cast<std::size_t>(st.st_size) < CRadvexDoc::kHeaderSize + CRadvexDoc::kRadioAreaSize) {
        error = path + ": too short to hold a radio's memory";
        return false;
    }
    CRadvexDoc doc;
    NewDocument(doc);
    if (!doc.OnOpenDocument(path)) {
        error = path + ": cannot be read";
        return false;
    }
    if (doc.LastLoadRejected()) {
        error = path + ": not a radio data file";
        return false;
    }
    area.assign(doc.GetImage(), doc.GetImage() + CRadvexDoc::kRadioAreaSize);
    return true;
}

bool SaveRadioArea(const std::string& path, const std::vector<std::uint8_t>& area,
                   std::string& error) {
    CRadvexDoc doc;
    NewDocument(doc);
    // At most kRadioAreaSize bytes are copied: a 500-byte vector replaces only the first 500 bytes
    // and leaves the rest as the new document had them, and any extra bytes are ignored.
    std::copy_n(area.begin(), std::min(area.size(), CRadvexDoc::kRadioAreaSize), doc.GetImage());
    if (!doc.OnSaveDocument(path)) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}
