#pragma once
// What a fleet run writes into every radio: a copy of a 4096-byte document image taken when
// the run starts (an edit in the window afterwards never reaches a radio half-way), of which
// the radio area (the first 992 bytes) goes to the radio. Its fingerprint is the SHA-256 of
// exactly those 992 bytes, so two files with the same radio content have the same fingerprint
// whatever their names or the bytes beyond the radio area.
#include <array>
#include <string>

#include "link/TransferInfo.h"
#include "platform/core/WinTypes.h"

class CFleetPlan {
public:
    // Number of hexadecimal digits of the short fingerprint shown and logged.
    static constexpr std::size_t kShortFingerprint = 12;

    CFleetPlan() = default;
    // `image`: kTransferImageSize bytes. `fileName`: the plan's file as the user knows it
    // (shown and logged; empty for an unsaved document).
    CFleetPlan(const BYTE* image, const std::string& fileName);

    const BYTE* Image() const { return image_.data(); }
    const std::string& FileName() const { return fileName_; }

    // The band code stored in the radio area (image offset 0x3D8, 4 bytes) of `image`, as 8
    // upper-case hexadecimal digits ("00400047"): the band variant the data was made for.
    static std::string BandOf(const BYTE* image);
    std::string Band() const { return BandOf(Image()); }

    // SHA-256 over the radio area, 64 lower-case hexadecimal digits, and its first
    // kShortFingerprint digits.
    const std::string& Fingerprint() const { return fingerprint_; }
    std::string ShortFingerprint() const { return fingerprint_.substr(0, kShortFingerprint); }

private:
    std::array<BYTE, kTransferImageSize> image_{};
    std::string fileName_;
    std::string fingerprint_;
};
