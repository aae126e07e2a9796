#pragma once
// The folder of radio backups: before a write the radio's memory is kept there as an ordinary
// data file, named by the local date and time of the backup ("2026-12-13_14-05-09.qmd", then
// "..._2.qmd" and so on when that name is taken). Only files named that way count as backups,
// so nothing else a user keeps in the folder is ever listed or removed.
//
// Which backup is newer goes by when each file was made (its modification time), not by the
// time in its name: a clock that was set wrong, or backups copied from a machine in another
// time zone, give names that say nothing about the order in which they were made. The name
// decides only between files made within the same second.
#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

constexpr std::size_t kBackupsKept = 100;

// $XDG_DATA_HOME/radvex/backups, or ~/.local/share/radvex/backups when that is unset or not an
// absolute path.
std::string DefaultBackupFolder();

// Radvex's per-user data folder, which holds the backups folder and the fleet record:
// $XDG_DATA_HOME/radvex, or ~/.local/share/radvex when that is unset or not an absolute path.
std::string RadvexDataFolder();

// Whether a file name has the form of a backup's name.
bool IsBackupName(const std::string& name);

// 0 when new backups can be saved in `folder` (created when missing), else the errno that
// saving one would meet; a full disk is found only by the save itself. Asked before a write
// talks to the radio at all.
int CheckBackupFolder(const std::string& folder);

// Saves the 4096-byte image as a new data file in `folder` (created when missing), named by
// `when` in local time, never replacing an existing file; then removes the oldest backups
// beyond kBackupsKept, never the one just saved. Returns 0 and sets `path`, or the errno of the
// failure (nothing removed then).
//
// A non-empty `suffix` (a fleet run's cable name) follows the time stamp:
// "2026-12-13_14-05-09_usb-FTDI_port0.qmd" (characters other than letters, digits, '.', '-'
// and '_' become '-'). Such a backup is not one of the names above: it is never listed nor
// pruned here, so a run over more radios than kBackupsKept loses none of their old contents.
int SaveBackup(const std::string& folder, const BYTE* image, std::time_t when, std::string& path,
               const std::string& suffix = {});

// Whether the file at `path` is still, byte for byte, the backup of `image` that SaveBackup
// wrote there.
bool BackupIsIntact(const std::string& path, const BYTE* image);

// The backups in `folder`, newest first, as full paths. Empty when the folder does not exist.
std::vector<std::string> ListBackups(const std::string& folder);

// Removes the oldest backups in `folder` until at most `keep` are left; `exempt` (a full path as
// ListBackups gives it) is never removed, and counts among those kept.
void PruneBackups(const std::string& folder, std::size_t keep, const std::string& exempt = {});
