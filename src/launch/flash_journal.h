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
//
// A host path whose bytes are not UTF-8 (a folder unpacked from an old archive) is kept twice:
// as people read it, the bytes that are no UTF-8 as U+FFFD, and beside it its bytes in hex
// under the field's name and "Bytes" ("programFolderBytes":"2f746f6f6c73e9"), which names the
// real folder. A path that is UTF-8 has no such field.
namespace launch {

inline const QString kFlashJournalName = QStringLiteral("flash-journal.jsonl");

// What a start records beside its time, its run and the firmware image's digest (which the
// console takes from the manifest of the workspace it starts on): where it ran, what the
// workspace was laid out for (empty where the workspace was not laid out by a window), and the
// command as passed.
struct JournalStart {
    QByteArray programFolder; // the bytes the kernel knows it by (fileops::NativePath)
    QByteArray driveC;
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
// run, no known event) is left out, and said so in `warnings`. No cell holds a character a
// terminal would obey, nor one that hides what it is: every control character (C0, DEL, C1)
// and every byte of a path that is not UTF-8 is shown as an escape: ESC as \e, another C0
// control or DEL as \xNN, a C1 control as \u0080 to \u009f, a byte that is not UTF-8 as \xNN;
// a backslash is doubled where it would read as the start of one of these. Takes time and memory
// in proportion to the journal.
QString JournalTable(const QByteArray& journal, QStringList& warnings);

} // namespace launch
