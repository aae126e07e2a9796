#pragma once
// What a fleet row shows and what the record keeps: the state of one cable's station and, once
// a radio attempt has ended, its result. The texts come from the language files (keys
// IDS_FLEET_*), so the window and the command line say the same.
#include <initializer_list>
#include <string>
#include <vector>

// The row's state. A station is Waiting before its first radio and between radios; the three
// working states follow the stages of the safe write; Done and Failed stay until the next
// start.
enum class FleetState : int {
    Waiting = 0,
    BackingUp = 1,
    Writing = 2,
    Checking = 3,
    Done = 4,
    Failed = 5,
};

// Why an attempt failed; None when it is done. "Unchanged" below means no block of the plan
// reached the radio.
enum class FleetReason : int {
    None = 0,
    CannotOpen,        // the cable's device did not open (detail: why); unchanged
    NoRadio,           // no radio answered; unchanged
    WrongType,         // the identification was incomplete; unchanged
    BandDiffers,       // the backup read shows another band (radioBand, planBand); unchanged
    BackupFailed,      // the backup read broke off; unchanged
    BackupNotSaved,    // the backup file could not be written (detail: why); unchanged
    WrittenPartly,     // some blocks were written, not all: restore from `backup` (may be empty)
    CheckFailed,       // written completely, but the read-back broke off: state unknown
    CheckDiffers,      // written, and the read-back differs (differences: the items)
    Stopped,           // stopped by the user before the first block; unchanged
    StoppedUnchecked,  // stopped by the user after a complete write, before its check
};

struct FleetResult {
    FleetReason reason = FleetReason::None;
    double seconds = 0;     // from the start of the attempt to its end
    std::string backup;     // the backup file of this attempt, or empty
    std::string radioBand;  // BandDiffers: the radio's band code (8 hex digits)
    std::string planBand;   // BandDiffers: the plan's
    std::string detail;     // CannotOpen, BackupNotSaved: the reason in one line
    // CheckDiffers: the items that differ, in the user's words ("Channel 5: TX Freq").
    std::vector<std::string> differences;

    bool Done() const { return reason == FleetReason::None; }
};

// The text of a fleet key (IDS_FLEET_*) in the active language (English when the language file
// lacks it), with "%1", "%2", ... replaced by `args` in order; replaced text is not scanned
// again. For the front-ends' own lines too.
std::string FleetText(const std::string& key, std::initializer_list<std::string> args = {});

// A band code (8 hex digits) as the user reads it: "400-470 MHz (00400047)".
std::string FleetBandText(const std::string& code);

// "waiting", "backing up", ... in the active language.
std::string FleetStateText(FleetState state);

// The result in the user's words, one line: "done", or "failed: " and the reason with what it
// names (the bands, the items that differ, the backup to restore from).
std::string FleetResultText(const FleetResult& result);

// A fixed English word for the record, independent of the language: done, cannot-open,
// no-radio, wrong-type, band-differs, backup-failed, backup-not-saved, written-partly,
// check-failed, differs, stopped, not-checked.
const char* FleetReasonCode(FleetReason reason);
