#pragma once
// The restore: every backup expanded over its database file while the server is down,
// all or nothing.
//
// First the backups are held against their manifest (a damaged, missing or unlisted file,
// or a set that is not one night's whole set, refuses the restore; a backup directory
// without a manifest is restored unverified, and said). Then every .qrz is checked (it
// opens, is at least its 4-byte header, states a length its code can hold) and the free
// space of the data directory for all of them together; then each is expanded into a
// temporary file beside its database file (USERS.QRd.new), created fresh. Only when every
// one has expanded whole are the database files they replace kept in
// BUDir/history/before-restore-YYYY-MM-DDTHHMM/, the index files deleted, and the new
// ones renamed over the database files, one after the other; the end says how many, of
// which night, and where the replaced ones went. A backup refused on the way ("Cannot
// restore file." with the reason) or a halt before that removes the temporary files and
// changes nothing. A kill during the renames leaves each database file either the old
// one or the new one, whole. Anything in the backup directory that is not a regular file
// is passed over (named in the status line and the console's journal).
#include <string_view>

#include "morvek/host/host.h"
#include "morvek/report/run_record.h"

namespace morvek {

// Run Now > Restore. Returns what it did: completed; failed with exit status 4 after the
// "Restore HALTED!" box when the server runs (nothing changed); failed when a backup was
// refused (its box shown), the generation asked for does not verify (or does not exist),
// the data directory does not exist (nothing touched), a rename failed (box shown; the
// other files were restored), or the codec showed its failure box (the program ends);
// halted.
report::RunRecord RestoreNow(Host& host);

// The same from the generation of date ("YYYY-MM-DD", BUDir\history\date) instead of the
// backup directory, after every file of it verified (status "verifying %s..."): one that
// is missing, damaged, not in its manifest or not listed, or a generation that lacks a
// file of its night, refuses the whole generation with a box titled "Restore HALTED!"
// that names the files and why, before the server probe. date may also name a
// before-restore folder: its database files are put back as they are.
report::RunRecord RestoreFrom(Host& host, std::string_view date);

}  // namespace morvek
