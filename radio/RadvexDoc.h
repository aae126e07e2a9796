#pragma once
// The one document: a radio's complete 4096-byte memory image in the radio's own byte layout,
// the 48-byte file header of its data file and the band limits of its band variant.
//
// Image map: channel n (1-16) is the 16-byte record at 16*n (receive frequency 0-3, transmit
// frequency 4-7, receive signalling 8-9, transmit signalling 10-11, flags 12); settings block
// 0x3C0-0x3C7, DTMF code 0x3C8-0x3CC, identity record 0x3D0-0x3D7, band code 0x3D8-0x3DB;
// 0x000-0x3DF is what the radio holds, the rest is kept in the document and the file only.
// Bytes that no accessor names are never changed except by DeleteContents and by replacing
// the whole image.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/Document.h"
#include "platform/core/WinTypes.h"
#include "radio/UndoHistory.h"

class CRadvexDoc : public CDocument {
public:
    static constexpr std::size_t kImageSize = 4096;
    static constexpr std::size_t kRadioAreaSize = 0x3E0;
    static constexpr std::size_t kHeaderSize = 48;
    static constexpr std::size_t kSignatureSize = 32;
    // A file is accepted when its header starts with the signature up to the version.
    static constexpr std::size_t kSignaturePrefixSize = 26;
    static constexpr char kSignature[] = "QM-7150 Radio Program data v1.12";
    static constexpr int kChannels = 16;

    static constexpr std::size_t kSettingsOffset = 0x3C0;
    static constexpr std::size_t kDtmfOffset = 0x3C8;
    static constexpr std::size_t kIdentityOffset = 0x3D0;
    static constexpr std::size_t kBandCodeOffset = 0x3D8;

    CRadvexDoc();

    // The memory image as one contiguous array of kImageSize bytes, and the file header.
    BYTE* GetImage() { return m_image; }
    const BYTE* GetImage() const { return m_image; }
    BYTE* GetHeader() { return m_header; }
    const BYTE* GetHeader() const { return m_header; }

    // After the image was replaced from outside (a radio read) or the language changed: new
    // band limits, then every view updated. The modified flag stays as it is.
    void ReloadFromImage();

    void DeleteContents() override;
    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    bool OnSaveDocument(const std::string& path) override;
    void Serialize(CArchive& archive) override;
    bool OnCmdMsg(UINT id) override;

    // Save with a confirmation when the document already has a file: true when saved.
    bool OnFileSave();

    // Factory defaults: identity record, option bits of every channel, settings block.
    void LoadDefaults();

    // True after a load whose header did not carry the signature (the image stayed cleared).
    bool LastLoadRejected() const { return m_lastLoadRejected; }
    // The bytes of header and image the last load found in its file (0 after a new document
    // or an empty file): less than the radio area means a file cut short.
    std::size_t LastLoadBytes() const { return m_lastLoadBytes; }

    // Channels, n = 1..16; rx selects the receive field, otherwise the transmit field. A
    // channel number outside 1..16 reads as an empty channel and is never written.
    bool IsChannelEmpty(int n) const;
    bool HasEmptyFreq(int n) const;
    bool IsSimplex(int n) const;
    bool TonesEqual(int n) const;
    std::string GetFreqText(int n, bool rx) const;
    void SetFreqText(int n, bool rx, const std::string& text);
    std::string GetToneText(int n, bool rx) const;
    void SetToneText(int n, bool rx, const std::string& text);

    // Channel option bits: getters give 0 or 1 (-1 for a channel outside 1..16), setters set
    // the bit for a non-zero value.
    int GetOption8(int n) const { return GetFlag(n, 0); }
    void SetOption8(int n, int value) { SetFlag(n, 0, value); }
    int GetNarrow(int n) const { return GetFlag(n, 2); }
    void SetNarrow(int n, int value) { SetFlag(n, 2, value); }
    int GetHighPower(int n) const { return GetFlag(n, 3); }
    void SetHighPower(int n, int value) { SetFlag(n, 3, value); }
    int GetOption5(int n) const { return GetFlag(n, 4); }
    void SetOption5(int n, int value) { SetFlag(n, 4, value); }
    int GetOption9(int n) const { return GetFlag(n, 5); }
    void SetOption9(int n, int value) { SetFlag(n, 5, value); }
    int GetOption10(int n) const { return GetFlag(n, 6); }
    void SetOption10(int n, int value) { SetFlag(n, 6, value); }

    // Radio-wide settings. Byte getters clamp what they read to the largest valid index;
    // byte setters store the low 8 bits of what they get (-1, no selection, stores 0xFF).
    int GetBeep() const { return GetBit(0x3C0, 0); }
    void SetBeep(int value) { SetBit(0x3C0, 0, value); }
    int GetBatterySave() const { return GetBit(0x3C0, 1); }
    void SetBatterySave(int value) { SetBit(0x3C0, 1, value); }
    int GetSquelchLevel() const { return GetByte(0x3C1, 9); }
    void SetSquelchLevel(int value) { SetByte(0x3C1, value); }
    int GetSideKey1() const { return GetByte(0x3C2, 3); }
    void SetSideKey1(int value) { SetByte(0x3C2, value); }
    int GetTxTimeout() const { return GetByte(0x3C3, 10); }
    void SetTxTimeout(int value) { SetByte(0x3C3, value); }
    int GetVoxLevel() const { return GetByte(0x3C4, 4); }
    void SetVoxLevel(int value) { SetByte(0x3C4, value); }
    int GetSideKey2() const { return GetByte(0x3C5, 3); }
    void SetSideKey2(int value) { SetByte(0x3C5, value); }
    int GetFmFreqIndex() const { return GetByte(0x3C6, 210); }
    void SetFmFreqIndex(int value) { SetByte(0x3C6, value); }
    int GetScanMode() const { return GetBit(0x3C7, 0); }
    void SetScanMode(int value) { SetBit(0x3C7, 0, value); }
    int GetVoiceFunction() const { return GetBit(0x3C7, 1); }
    void SetVoiceFunction(int value) { SetBit(0x3C7, 1, value); }
    int GetVoiceAnnunciation() const { return GetBit(0x3C7, 2); }
    void SetVoiceAnnunciation(int value) { SetBit(0x3C7, 2, value); }
    int GetScanFunction() const { return GetBit(0x3C7, 3); }
    void SetScanFunction(int value) { SetBit(0x3C7, 3, value); }
    int GetFmRadio() const { return GetBit(0x3C7, 4); }
    void SetFmRadio(int value) { SetBit(0x3C7, 4, value); }
    int GetVox() const { return GetBit(0x3C7, 5); }
    void SetVox(int value) { SetBit(0x3C7, 5, value); }
    void GetDtmfCode(BYTE code[5]) const;
    void SetDtmfCode(const BYTE code[5]);

    // Band limits in 10 Hz units.
    std::int32_t GetLowerLimit() const { return m_nLowerLimit; }
    std::int32_t GetUpperLimit() const { return m_nUpperLimit; }
    // -1 below the lower limit, +1 above the upper, 0 inside or for empty text.
    int CheckFreqRange(const std::string& text) const;
    // The lower limit's text for which <= 0, the upper limit's otherwise ("400.00000").
    std::string GetLimitText(int which) const;

    // Band variants of setting.ini, read afresh on every call.
    int FindModelIndex() const;
    void UpdateBandLimits();
    void ApplyModel(int index);
    // The document's part of a band change the user confirmed: the whole image cleared, the
    // variant's band code and the factory defaults, modified, every view updated.
    void ChangeBand(int index);

    // Undo and redo. Whoever changes the image records the change as one step afterwards;
    // new, open and an image replaced from outside start a fresh history. Undo and Redo
    // restore a state, update every view and leave the document modified unless the state is
    // the saved one; false when there was nothing to undo or redo.
    bool RecordUndoStep() { return m_history.Record(m_image); }
    void ResetUndoHistory() { m_history.Reset(m_image, !IsModified()); }
    bool CanUndo() const { return m_history.CanUndo(); }
    bool CanRedo() const { return m_history.CanRedo(); }
    bool Undo();
    bool Redo();
    const CUndoHistory& GetUndoHistory() const { return m_history; }

private:
    bool RestoreState(const BYTE* state);
    BYTE* Record(int n) { return n >= 1 && n <= kChannels ? m_image + 16 * n : nullptr; }
    const BYTE* Record(int n) const {
        return n >= 1 && n <= kChannels ? m_image + 16 * n : nullptr;
    }
    int GetFlag(int n, int bit) const;
    void SetFlag(int n, int bit, int value);
    int GetBit(std::size_t offset, int bit) const { return (m_image[offset] >> bit) & 1; }
    void SetBit(std::size_t offset, int bit, int value);
    int GetByte(std::size_t offset, int max) const {
        return m_image[offset] > max ? max : m_image[offset];
    }
    void SetByte(std::size_t offset, int value) {
        m_image[offset] = static_cast<BYTE>(value & 0xFF);
    }

    std::int32_t m_nLowerLimit = 10000000;
    std::int32_t m_nUpperLimit = 50000000;
    BYTE m_header[kHeaderSize] = {};
    BYTE m_image[kImageSize];
    bool m_lastLoadRejected = false;
    std::size_t m_lastLoadBytes = 0;
    CUndoHistory m_history;
};
