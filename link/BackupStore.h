#pragma once
// The folder of radio backups: before a write the radio's memory is kept there as an ordinary
// data file, named by the local date and time of the backup ("2026-12-13_14-05-09.qmd", then
// "..._2.qmd" and so on when that name is taken). Only files named that way count as backups,
// so nothing else a user keeps in the folder is ever listed or removed.
#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

constexpr std::size_t kBackupsKept = 100;

// $XDG_DATA_HOME/radvex/backups, or ~/.local/share/radvex/backups when that is unset or not an
// absolute path.
std::string DefaultBackupFolder();

// Whether a file name has the form of a backup's name.
bool IsBackupName(const std::string& name);

// Saves the 4096-byte image as a new data file in `folder` (created when missing), named by
// `when` in local time, never replacing an existing file; then removes the oldest backups
// beyond kBackupsKept. Returns 0 and sets `path`, or the errno of the failure (nothing removed
// then).
//
// A non-empty `suffix` (a fleet run's cable name) follows the time stamp:
// "2026-12-13_14-05-09_usb-FTDI_port0.qmd" (characters other than letters, digits, '.', '-'
// and '_' become '-'). Such a backup is not one of the names above: it is never listed nor
// pruned here, so a run over more radios than kBackupsKept loses none of their old contents.
int SaveBackup(const std::string& folder, const BYTE* image, std::time_t when, std::string& path,
               const std::string& suffix = {});

// The backups in `folder`, newest first, as full paths. Empty when the folder does not exist.
std::vector<std::string> ListBackups(const std::string& folder);

// Removes the oldest backups in `folder` until at most `keep` are left.
void PruneBackups(const std::string& folder, std::size_t keep);
