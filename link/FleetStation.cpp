/*
 * Runs one radio attempt per Start on a worker thread: Start copies the plan, resets the shared
 * TransferInfo, prepares the safe write and launches Work. Work opens the cable's device, runs
 * CSafeWrite, and maps its outcome and stage to a FleetReason; Finish times the attempt, appends
 * the log line and publishes the final state. The owner and readers meet only through atomics:
 * running_ and state_ are stored with release and loaded with acquire, so result_ written before
 * them is visible once State() reports Done or Failed.
 */
#include "link/FleetStation.h"

#include "link/BackupStore.h"
#include "link/FleetLog.h"
#include "platform/core/FrameworkText.h"
#include "radio/ImageDiff.h"

namespace {

constexpr int kBaudRate = 9600;

long long NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The cable's part of a backup's name: its by-id name, or its path without the /dev/ every
// device shares.
std::string BackupSuffix(const std::string& name) {
    // rfind at position 0 tests the prefix only: "/dev/ttyUSB0" becomes "ttyUSB0", while a by-id
    // name stays whole.
    return name.rfind("/dev/", 0) == 0 ? name.substr(5) : name;
}

}  // namespace

CFleetStation::CFleetStation(const FleetCable& cable) : cable_(cable) {}

CFleetStation::~CFleetStation() {
    Stop();
    Wait();
}

bool CFleetStation::Start(const CFleetPlan& plan, const Options& options, CFleetLog* log) {
    if (IsRunning()) return false;
    // A finished worker must still be joined before worker_ is assigned again, since assigning to
    // a joinable std::thread terminates the program.
    if (worker_.joinable()) worker_.join();
    // The station keeps its own copy, so the caller's plan may change or go away while the worker
    // runs.
    plan_ = std::make_unique<CFleetPlan>(plan);
    options_ = options;
    result_ = {};
    radioBand_.clear();

    info_.port = &port_;
    info_.settingsPath.clear();  // nothing of the settings file: no search, no `com`
    info_.status = XS_RUNNING;
    info_.progress = 0;
    info_.cancel = 0;
    info_.stopBetweenBlocks = 0;
    info_.foundPort = -1;
    info_.noSearch = 1;

    CSafeWrite::Options safe;
    safe.backup = options.backup;
    safe.verify = options.verify;
    safe.backupFolder = options.backupFolder;
    safe.backupSuffix = BackupSuffix(cable_.name);
    // The guard needs the backup bytes, so without a backup read, or with anyBand, no approve is
    // set and the radio is written whatever its band.
    if (options.backup && !options.anyBand) {
        // Runs on the worker, between the backup read and anything written.
        safe.approve = [this](const BYTE* backup) {
            // radioBand_ is set here on the worker and read by Work on the same thread after Run,
            // so it needs no atomic.
            radioBand_ = CFleetPlan::BandOf(backup);
            return radioBand_ == plan_->Band();
        };
    }
    write_.Prepare(plan_->Image(), safe);

    state_.store(static_cast<int>(FleetState::Waiting), std::memory_order_relaxed);
    endedUs_.store(0, std::memory_order_relaxed);
    startedUs_.store(NowUs(), std::memory_order_relaxed);
    // running_ turns true last, just before the thread starts, after every reset above.
    running_.store(true, std::memory_order_release);
    worker_ = std::thread([this, log] { Work(log); });
    return true;
}

// Only sets the flag in info_ and returns; where the attempt ends is left to the running write.
void CFleetStation::Stop() { info_.stopBetweenBlocks.store(1, std::memory_order_relaxed); }

void CFleetStation::Wait() {
    if (worker_.joinable()) worker_.join();
}

FleetState CFleetStation::State() const {
    if (running_.load(std::memory_order_acquire)) {
        // While running, the stage comes live from the safe write; any stage other than backup or
        // check shows as Writing.
        switch (write_.Stage()) {
            case SW_BACKUP:
                return FleetState::BackingUp;
            case SW_CHECK:
                return FleetState::Checking;
            default:
                return FleetState::Writing;
        }
    }
    // After the worker ends this holds Done or Failed; before any Start it holds Waiting.
    return static_cast<FleetState>(state_.load(std::memory_order_acquire));
}

double CFleetStation::Seconds() const {
    const long long started = startedUs_.load(std::memory_order_relaxed);
    // Zero means no attempt has started. While endedUs_ is 0 the time runs on to now, e.g. started
    // at 1,000,000 us with now at 3,500,000 us gives 2.5 s.
    if (started == 0) return 0;
    const long long ended = endedUs_.load(std::memory_order_relaxed);
    return static_cast<double>((ended != 0 ? ended : NowUs()) - started) / 1e6;
}

void CFleetStation::Work(CFleetLog* log) {
    FleetResult result;
    // A device that does not open ends the attempt before any safe write, with the port's own
    // reason as detail.
    if (!port_.OpenDevice(cable_.device, kBaudRate)) {
        result.reason = FleetReason::CannotOpen;
        result.detail = port_.GetOpenFailure();
        return Finish(std::move(result), log);
    }
    write_.Run(info_);
    port_.Close();

    result.backup = write_.BackupPath();
    // The stage the run stopped in tells whether a cancel or failure came during the check or
    // earlier.
    const int stage = write_.Stage();
    switch (write_.Outcome()) {
        case SWO_DONE:
            break;
        case SWO_REFUSED:
            result.reason = FleetReason::BandDiffers;
            result.radioBand = radioBand_;
            result.planBand = plan_->Band();
            break;
        case SWO_BACKUP_NOT_SAVED:
            result.reason = FleetReason::BackupNotSaved;
            // Names the folder actually used: the default one when the options left it empty.
            result.detail =
                (options_.backupFolder.empty() ? DefaultBackupFolder() : options_.backupFolder) +
                ": " + platform::ErrorText(write_.BackupError());
            break;
        case SWO_DIFFERS:
            result.reason = FleetReason::CheckDiffers;
            result.differences =
                DescribeImageDifferences(write_.Written(), write_.Checked(), kRadioAreaSize);
            break;
        case SWO_CANCELLED:
            // Cancelled during the check means the write was complete; before that, RadioChanged
            // separates a partial write from nothing written.
            result.reason = stage == SW_CHECK       ? FleetReason::StoppedUnchecked
                            : write_.RadioChanged() ? FleetReason::WrittenPartly
                                                    : FleetReason::Stopped;
            break;
        default: {  // SWO_FAILED
            const int status = write_.SessionStatus();
            // Order matters: a check-stage failure or a changed radio outranks the session status,
            // so a cable pulled mid-write reads as WrittenPartly rather than NoRadio.
            if (stage == SW_CHECK)
                result.reason = FleetReason::CheckFailed;
            else if (write_.RadioChanged())
                result.reason = FleetReason::WrittenPartly;
            else if (status == XS_PORT_ERROR)
                result.reason = FleetReason::NoRadio;
            else if (status == XS_TYPE_ERROR)
                result.reason = FleetReason::WrongType;
            else
                result.reason = FleetReason::BackupFailed;
            break;
        }
    }
    Finish(std::move(result), log);
}

void CFleetStation::Finish(FleetResult result, CFleetLog* log) {
    const long long ended = NowUs();
    // Uses the same ended value that goes into endedUs_, so the logged seconds equal what
    // Seconds() reports afterwards.
    result.seconds = static_cast<double>(ended - startedUs_.load(std::memory_order_relaxed)) / 1e6;
    result_ = std::move(result);
    if (log != nullptr) {
        CFleetLog::Line line;
        line.when = std::time(nullptr);
        line.cable = cable_.name;
        line.plan = plan_->FileName();
        line.fingerprint = plan_->ShortFingerprint();
        line.result = result_;
        // Appended before the final state is stored, so a row showing Done or Failed already has
        // its record.
        log->Append(line);
    }
    (result_.Done() ? done_ : failed_).fetch_add(1);
    endedUs_.store(ended, std::memory_order_relaxed);
    state_.store(static_cast<int>(result_.Done() ? FleetState::Done : FleetState::Failed),
                 std::memory_order_release);
    // Stored last: State() switches from the live stage to state_ only after state_ holds the
    // final value.
    running_.store(false, std::memory_order_release);
}
