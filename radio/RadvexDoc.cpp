/*
 * Holds the radio's memory image, its file header and the current band limits for the document
 * framework. New, open, load and band change fill the image, and save writes it. The per-channel
 * and settings accessors read and write single fields inside the image. Each whole-image change
 * restarts or extends the undo history. Band limits come from the ModelInfo section of the
 * settings file: FindModelIndex matches the image's band code against each dataN entry, and
 * UpdateBandLimits reads that entry again, so the limits follow whatever code the image holds
 * after a load, a save, a restore or a band change.
 */
#include "radio/RadvexDoc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/AppPaths.h"
#include "app/AppState.h"
#include "lang/LangString.h"
#include "platform/core/Archive.h"
#include "platform/core/Desktop.h"
#include "platform/core/Profile.h"
#include "radio/BandCode.h"
#include "radio/FreqCodec.h"
#include "radio/ToneCodec.h"
#include "res/Resource.h"
#include "res/ResourceData.h"

namespace {

// The most dataN keys scanned; the scan stops earlier at the first empty entry.
constexpr int kMaxModels = 16;
// Eight bytes, the length of the identity record at 0x3D0-0x3D7; LoadDefaults copies them there.
constexpr BYTE kIdentity[8] = {0x00, 0x00, 0xF4, 0x30, 0x35, 0x31, 0x37, 0x51};

// Returns the "dataN" value of the ModelInfo section, or empty when there is none; size is the
// buffer size handed to the profile read.
std::string ReadModelData(int index, std::size_t size) {
    char key[16];
    std::snprintf(key, sizeof key, "data%d", index);
    return platform::GetPrivateProfileString("ModelInfo", key, "", size, GetSettingPath());
}

}  // namespace

// Starts with the signature in the header's first 32 bytes and zeros in the rest, an all-0xFF
// image, and a history whose one state counts as saved.
CRadvexDoc::CRadvexDoc() {
    SetDocString(LoadResString(IDR_MAINFRAME));
    std::memcpy(m_header, kSignature, kSignatureSize);
    std::fill(std::begin(m_image), std::end(m_image), 0xFF);
    SetDefaultTitle();
    m_history.Reset(m_image, true);
}

void CRadvexDoc::ReloadFromImage() {
    // A radio read replaced the image: its history starts here. A change of language reloads
    // the same bytes and keeps the history.
    if (!m_history.IsCurrent(m_image)) ResetUndoHistory();
    // The limits are updated before the views, so any range check the views run uses the new band.
    UpdateBandLimits();
    UpdateAllViews(nullptr, 0);
}

// Resets only the header and the image; callers update band limits and history themselves.
void CRadvexDoc::DeleteContents() {
    std::memcpy(m_header, kSignature, kSignatureSize);
    std::fill(std::begin(m_image), std::end(m_image), 0xFF);
    // LastLoadBytes reads 0 until a load counts bytes again.
    m_lastLoadBytes = 0;
}

// SkipClearFlag is shared: when it is set, one new document goes through without the confirmation
// and the flag is cleared.
bool CRadvexDoc::OnNewDocument() {
    bool& skipClear = SkipClearFlag();
    if (skipClear) {
        skipClear = false;
    } else {
        // Cancel leaves everything as it is and reports failure, so the framework keeps the
        // document (data, settings, path) instead of treating it as a new one.
        const int answer = platform::TheDesktop().MessageBox(
            LangString("IDS_WARN_CLEAR"), LangString("IDS_PROMPT"),
            MB_OKCANCEL | MB_ICONEXCLAMATION);
        if (answer != IDOK) return false;
    }
    if (!CDocument::OnNewDocument()) return false;
    // Applies the variant stored under data2: its band code, its limits, then the factory
    // defaults.
    ApplyModel(2);
    // Comes after ApplyModel, so the history's first state is the defaulted image; whether it
    // counts as saved follows IsModified.
    ResetUndoHistory();
    return true;
}

bool CRadvexDoc::OnOpenDocument(const std::string& path) {
    const bool opened = CDocument::OnOpenDocument(path);
    // A file that could not be opened leaves the document, and so its history, as it was.
    if (opened || !m_history.IsCurrent(m_image)) ResetUndoHistory();
    return opened;
}

bool CRadvexDoc::OnSaveDocument(const std::string& path) {
    if (!CDocument::OnSaveDocument(path)) return false;
    // Records first, so the saved state is a step of its own even when the last edit was never
    // recorded; MarkSaved then points at it, and a later undo or redo that returns here clears the
    // modified flag.
    m_history.Record(m_image);
    m_history.MarkSaved();
    return true;
}

// Null, which is what Undo or Redo return when there is no step, leaves the image untouched and
// gives false.
bool CRadvexDoc::RestoreState(const BYTE* state) {
    if (!state) return false;
    std::memcpy(m_image, state, kImageSize);
    UpdateBandLimits();
    SetModifiedFlag(!m_history.AtSavedState());
    UpdateAllViews(nullptr, 0);
    return true;
}

bool CRadvexDoc::Undo() {
    // A change not yet recorded is a step of its own, so undo never loses it silently.
    m_history.Record(m_image);
    return RestoreState(m_history.Undo());
}

bool CRadvexDoc::Redo() { return RestoreState(m_history.Redo()); }

// Storing writes the 48 header bytes, then all 4096 image bytes. Loading reads the header, then up
// to 4096 image bytes. For example, a 500-byte file gives 48 plus 452, so LastLoadBytes is 500.
void CRadvexDoc::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive.Write(m_header, kHeaderSize);
        archive.Write(m_image, kImageSize);
        UpdateBandLimits();
        return;
    }

    // Read overwrites m_header even for a file that is then rejected, so the header from before
    // the read is kept aside here.
    BYTE cleared[kHeaderSize];
    std::memcpy(cleared, m_header, kHeaderSize);
    const UINT got = archive.Read(m_header, kHeaderSize);
    // A data file is a few kilobytes; one that goes on past the archive's limit (a disk image,
    // /dev/zero) is no data file, whatever its first bytes say.
    m_lastLoadRejected = archive.IsPastLimit() || got < kSignaturePrefixSize ||
                         std::memcmp(m_header, kSignature, kSignaturePrefixSize) != 0;
    m_lastLoadBytes = got;
    if (!m_lastLoadRejected) {
        // A short file fills only the front of the image; the rest keeps what it held before the
        // read.
        m_lastLoadBytes += archive.Read(m_image, kImageSize);
    } else {
        // Keep the header DeleteContents wrote: a later save then writes a file that loads.
        std::memcpy(m_header, cleared, kHeaderSize);
        // Only a read that succeeded but found the wrong start shows the warning; a failed archive
        // shows none here.
        if (!archive.Failed()) {
            platform::Desktop& desktop = platform::TheDesktop();
            desktop.MessageBox(LangString("IDS_WARN_LOAD"), desktop.ApplicationName(),
                               MB_OK | MB_ICONSTOP);
        }
    }
    // Runs on both paths, so the limits match the band code the image now holds.
    UpdateBandLimits();
}

// File Save goes to the confirming OnFileSave, and the command counts as handled whether or not
// anything was saved.
bool CRadvexDoc::OnCmdMsg(UINT id) {
    if (id == ID_FILE_SAVE) {
        OnFileSave();
        return true;
    }
    return CDocument::OnCmdMsg(id);
}

bool CRadvexDoc::OnFileSave() {
    // Only a document that already has a path asks; the prompt is the warning text followed by
    // that path.
    if (!GetPathName().empty()) {
        const int answer = platform::TheDesktop().MessageBox(
            LangString("IDS_WARN_SAVE") + GetPathName(), LangString("IDS_PROMPT"),
            MB_OKCANCEL | MB_ICONEXCLAMATION);
        if (answer != IDOK) return false;
    }
    return DoFileSave();
}

// Sets only the identity record, bits 0 and 2 to 6 of each channel's flag byte, and the settings
// block. Frequencies, signalling, DTMF code and band code keep what they hold.
void CRadvexDoc::LoadDefaults() {
    std::memcpy(m_image + kIdentityOffset, kIdentity, sizeof kIdentity);
    for (int n = 1; n <= kChannels; ++n) {
        SetOption8(n, 1);
        SetNarrow(n, 0);
        SetHighPower(n, 1);
        SetOption5(n, 0);
        SetOption9(n, 1);
        SetOption10(n, 1);
    }
    SetBeep(0);
    SetBatterySave(1);
    SetVoiceAnnunciation(1);
    SetSquelchLevel(3);
    SetSideKey1(0);
    SetSideKey2(0);
    SetTxTimeout(6);
    SetFmFreqIndex(0);
    SetScanMode(0);
    SetVoiceFunction(0);
    SetScanFunction(0);
    SetFmRadio(0);
    SetVox(0);
    SetVoxLevel(0);
}

// A channel is empty when its receive frequency (bytes 0-3) is blank; HasEmptyFreq also counts a
// blank transmit frequency (bytes 4-7).
bool CRadvexDoc::IsChannelEmpty(int n) const {
    const BYTE* r = Record(n);
    return !r || IsFreqBlank(r);
}

bool CRadvexDoc::HasEmptyFreq(int n) const {
    const BYTE* r = Record(n);
    return !r || IsFreqBlank(r) || IsFreqBlank(r + 4);
}

// Simplex means the four receive bytes equal the four transmit bytes exactly; a channel out of
// range is never simplex.
bool CRadvexDoc::IsSimplex(int n) const {
    const BYTE* r = Record(n);
    return r && std::memcmp(r, r + 4, 4) == 0;
}

bool CRadvexDoc::TonesEqual(int n) const {
    const BYTE* r = Record(n);
    return r && std::memcmp(r + 8, r + 10, 2) == 0;
}

std::string CRadvexDoc::GetFreqText(int n, bool rx) const {
    const BYTE* r = Record(n);
    return r ? DecodeFreq(r + (rx ? 0 : 4)) : std::string();
}

void CRadvexDoc::SetFreqText(int n, bool rx, const std::string& text) {
    if (BYTE* r = Record(n)) EncodeFreq(r + (rx ? 0 : 4), text);
}

std::string CRadvexDoc::GetToneText(int n, bool rx) const {
    const BYTE* r = Record(n);
    // The off text is looked up in the active language on every call.
    return r ? DecodeTone(r + (rx ? 8 : 10), LangString("IDS_OFF")) : std::string();
}

void CRadvexDoc::SetToneText(int n, bool rx, const std::string& text) {
    if (BYTE* r = Record(n)) EncodeTone(r + (rx ? 8 : 10), text);
}

int CRadvexDoc::GetFlag(int n, int bit) const {
    const BYTE* r = Record(n);
    // Flags live in byte 12 of the record; -1 appears only for a channel number outside 1..16.
    return r ? (r[12] >> bit) & 1 : -1;
}

void CRadvexDoc::SetFlag(int n, int bit, int value) {
    if (BYTE* r = Record(n)) {
        if (value)
            r[12] = static_cast<BYTE>(r[12] | (1u << bit));
        else
            r[12] = static_cast<BYTE>(r[12] & ~(1u << bit));
    }
}

// The offset must lie inside the image; the callers pass settings-block offsets.
void CRadvexDoc::SetBit(std::size_t offset, int bit, int value) {
    if (value)
        m_image[offset] = static_cast<BYTE>(m_image[offset] | (1u << bit));
    else
        m_image[offset] = static_cast<BYTE>(m_image[offset] & ~(1u << bit));
}

void CRadvexDoc::GetDtmfCode(BYTE code[5]) const { std::memcpy(code, m_image + kDtmfOffset, 5); }

void CRadvexDoc::SetDtmfCode(const BYTE code[5]) { std::memcpy(m_image + kDtmfOffset, code, 5); }

// The qualified call reaches the free function, not this member, and passes it the current band
// limits.
int CRadvexDoc::CheckFreqRange(const std::string& text) const {
    return ::CheckFreqRange(text, m_nLowerLimit, m_nUpperLimit);
}

std::string CRadvexDoc::GetLimitText(int which) const {
    return FormatLimit(which <= 0 ? m_nLowerLimit : m_nUpperLimit);
}

// Returns the last matching index, not the first, and 0 when nothing matches. For example, with
// data0-data3 set and the image matching data1 and data3, the loop runs until data4 is empty and
// returns 3.
int CRadvexDoc::FindModelIndex() const {
    int result = 0;
    for (int n = 0; n < kMaxModels; ++n) {
        const std::string value = ReadModelData(n, 32);
        if (value.empty()) break;
        const BandCode code = BandCodeFromText(value);
        if (std::equal(code.begin(), code.end(), m_image + kBandCodeOffset)) result = n;
    }
    return result;
}

void CRadvexDoc::UpdateBandLimits() {
    const std::string value = ReadModelData(FindModelIndex(), 60);
    // An empty entry gives default-constructed limits instead of parsing.
    const BandLimits limits = value.empty() ? BandLimits{} : BandLimitsFromText(value);
    m_nLowerLimit = limits.lower;
    m_nUpperLimit = limits.upper;
}

// An empty entry leaves the band-code bytes as they are; the limits are then looked up from
// whatever code the image holds, and the defaults are written last.
void CRadvexDoc::ApplyModel(int index) {
    const std::string value = ReadModelData(index, 32);
    if (!value.empty()) {
        const BandCode code = BandCodeFromText(value);
        std::copy(code.begin(), code.end(), m_image + kBandCodeOffset);
    }
    UpdateBandLimits();
    LoadDefaults();
}

// The image is cleared to 0xFF and refilled before the step is recorded, so one undo returns to
// the image from before the band change.
void CRadvexDoc::ChangeBand(int index) {
    DeleteContents();
    ApplyModel(index);
    SetModifiedFlag(true);
    RecordUndoStep();
    UpdateAllViews(nullptr, 0);
}
