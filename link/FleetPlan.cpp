/*
 * Copies the caller's image into the plan once and fingerprints only its first kRadioAreaSize
 * bytes; BandOf reads the band straight from any image.
 */
#include "link/FleetPlan.h"

#include <cstdio>
#include <cstring>

#include "platform/core/Sha256.h"
#include "radio/RadvexDoc.h"

CFleetPlan::CFleetPlan(const BYTE* image, const std::string& fileName) : fileName_(fileName) {
    std::memcpy(image_.data(), image, image_.size());
    fingerprint_ = platform::Sha256::Hex(platform::Sha256::Of(image_.data(), kRadioAreaSize));
}

std::string CFleetPlan::BandOf(const BYTE* image) {
    const BYTE* code = image + CRadvexDoc::kBandCodeOffset;
    char text[9];
    // Four bytes at two digits each fill exactly the eight characters, plus the terminator.
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", code[0], code[1], code[2], code[3]);
    return text;
}
