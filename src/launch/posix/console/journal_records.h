#pragma once

// Inside launch: other modules use its public headers.
#ifndef QUORLIN_INSIDE_LAUNCH
#error "launch/posix/console/journal_records.h is inside launch"
#endif

#include <string>

// The console's two records of a run in the flash journal (see launch/flash_journal.h), each
// one JSON object on a line of its own, appended whole in one write to the journal opened for
// the run.
namespace console {

// The start, just before the tool starts: the run's id and time, the firmware image's digest,
// and the fields of `entry`, the JSON object of what was started as the window gave it. False
// with why not when it could not be written.
bool AppendStart(int journal, const std::string& run, const std::string& firmwareSha256,
                 const std::string& entry, std::string& why);

// The end: "exited 3", "signalled 9" or "failed <why>". A failed write is passed over: the tool
// has run, and its console says how it ended.
void AppendEnd(int journal, const std::string& run, const std::string& how);

} // namespace console
