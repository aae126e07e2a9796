/*
 * Turns fleet states and attempt results into text: user-facing lines built from language-file
 * patterns through FleetText, and fixed English codes for the log. FleetResultText picks the state
 * word and, for a failure, appends Reason, which fills each pattern's %n slots with the bands,
 * backup or differences the result names. FleetReasonCode never goes through the language files,
 * so a record reads the same in any language.
 */
#include "link/FleetResult.h"

#include <cstdio>

#include "lang/LangString.h"
#include "radio/BandCode.h"

std::string FleetText(const std::string& key, std::initializer_list<std::string> args) {
    const std::string pattern = LangStringOrEnglish(key);
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Only one digit is read after '%', so "%10" gives the first argument followed by "0"; a
        // slot past the end of args, "%0" or a trailing lone '%' is copied as written, e.g.
        // pattern "%1 vs %2" with args {"A"} gives "A vs %2".
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
            pattern[i + 1] <= '9') {
            const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (n < args.size()) {
                text += *(args.begin() + n);
                // Skips the digit; the inserted argument went into the output, not the pattern, so
                // it is never scanned for slots.
                ++i;
                continue;
            }
        }
        text += pattern[i];
    }
    return text;
}

std::string FleetStateText(FleetState state) {
    switch (state) {
        case FleetState::Waiting:
            return FleetText("IDS_FLEET_WAITING");
        case FleetState::BackingUp:
            return FleetText("IDS_FLEET_BACKING_UP");
        case FleetState::Writing:
            return FleetText("IDS_FLEET_WRITING");
        case FleetState::Checking:
            return FleetText("IDS_FLEET_CHECKING");
        case FleetState::Done:
            return FleetText("IDS_FLEET_DONE");
        case FleetState::Failed:
            return FleetText("IDS_FLEET_FAILED");
    }
    // Reached only for a value outside the enum, which gets an empty text.
    return {};
}

namespace {

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) text += (text.empty() ? "" : "; ") + item;
    return text;
}

}  // namespace

std::string FleetBandText(const std::string& code) {
    const BandLimits limits = BandLimitsFromText(code);
    char text[64];
    // Integer division drops any fraction of a MHz from each limit.
    std::snprintf(text, sizeof text, "%d-%d MHz (%s)", limits.lower / 100000, limits.upper / 100000,
                  code.c_str());
    return text;
}

namespace {

std::string Reason(const FleetResult& r) {
    switch (r.reason) {
        case FleetReason::None:
            return {};
        case FleetReason::CannotOpen:
            // The detail, when there is one, follows the translated text in parentheses.
            return FleetText("IDS_FLEET_CANNOT_OPEN") +
                   (r.detail.empty() ? "" : " (" + r.detail + ")");
        case FleetReason::NoRadio:
            return FleetText("IDS_FLEET_NO_RADIO");
        case FleetReason::WrongType:
            return FleetText("IDS_FLEET_WRONG_TYPE");
        case FleetReason::BandDiffers:
            return FleetText("IDS_FLEET_BAND_DIFFERS",
                             {FleetBandText(r.radioBand), FleetBandText(r.planBand)});
        case FleetReason::BackupFailed:
            return FleetText("IDS_FLEET_BACKUP_FAILED");
        case FleetReason::BackupNotSaved:
            return FleetText("IDS_FLEET_BACKUP_NOT_SAVED") +
                   (r.detail.empty() ? "" : " (" + r.detail + ")");
        case FleetReason::WrittenPartly:
            // An empty backup path picks a pattern that names no file, so the message never points
            // at a backup that does not exist.
            return r.backup.empty() ? FleetText("IDS_FLEET_WRITTEN_PARTLY_NO_BACKUP")
                                    : FleetText("IDS_FLEET_WRITTEN_PARTLY", {r.backup});
        case FleetReason::CheckFailed:
            return FleetText("IDS_FLEET_CHECK_FAILED");
        case FleetReason::CheckDiffers:
            return FleetText("IDS_FLEET_CHECK_DIFFERS", {Joined(r.differences)});
        case FleetReason::Stopped:
            return FleetText("IDS_FLEET_STOPPED");
        case FleetReason::StoppedUnchecked:
            return FleetText("IDS_FLEET_NOT_CHECKED");
    }
    return {};
}

}  // namespace

std::string FleetResultText(const FleetResult& result) {
    // A done result carries no reason text; any other one reads as the failed word, a colon and
    // Reason's text.
    if (result.Done()) return FleetStateText(FleetState::Done);
    return FleetStateText(FleetState::Failed) + ": " + Reason(result);
}

const char* FleetReasonCode(FleetReason reason) {
    switch (reason) {
        case FleetReason::None:
            return "done";
        case FleetReason::CannotOpen:
            return "cannot-open";
        case FleetReason::NoRadio:
            return "no-radio";
        case FleetReason::WrongType:
            return "wrong-type";
        case FleetReason::BandDiffers:
            return "band-differs";
        case FleetReason::BackupFailed:
            return "backup-failed";
        case FleetReason::BackupNotSaved:
            return "backup-not-saved";
        case FleetReason::WrittenPartly:
            return "written-partly";
        case FleetReason::CheckFailed:
            return "check-failed";
        case FleetReason::CheckDiffers:
            return "differs";
        case FleetReason::Stopped:
            return "stopped";
        case FleetReason::StoppedUnchecked:
            return "not-checked";
    }
    // Falls back to "failed" for a value outside the enum.
    return "failed";
}
