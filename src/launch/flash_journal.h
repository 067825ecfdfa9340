#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The flash journal: every start of the tool, kept beyond any window in the user's state folder
// (see fileops::StateFolder), one JSON object per line, appended and never rewritten. The
// console of the run writes its two records: the start, just before the tool starts (a start
// that was refused writes nothing), and the end with its exit status or signal.
//
//   {"run":"...","time":"2026-12-24 18:04:42 +0100","event":"start","programFolder":"...",
//    "driveC":"...","model":"3210","version":"5.31","loader":"\\cfg\\l7.bin",
//    "boot":"\\cfg\\b2.bin","command":"c:\\flasher\\flash.exe","arguments":["00260000"],
//    "firmwareSha256":"..."}
//   {"run":"...","time":"...","event":"end","ended":"exited 0"}
namespace launch {

inline const QString kFlashJournalName = QStringLiteral("flash-journal.jsonl");

// What a start records beside its time, its run and the firmware image's digest (which the
// console takes from the manifest of the workspace it starts on): where it ran, what the
// workspace was laid out for (empty where the workspace was not laid out by a window), and the
// command as passed.
struct JournalStart {
    QString programFolder;
    QString driveC;
    QString model;
    QString version;
    QString loader;
    QString boot;
    QString command;
    QStringList arguments;
};

// The start's fields as one JSON object, for the console to complete and append.
QByteArray JournalEntry(const JournalStart& start);

// The journal as a table a person reads, oldest start first, each start with the end of its run
// that follows it; a header only when it is empty. A line that is no record (no JSON object, no
// run, no known event) is left out, and said so in `warnings`. Takes time and memory in
// proportion to the journal.
QString JournalTable(const QByteArray& journal, QStringList& warnings);

} // namespace launch
