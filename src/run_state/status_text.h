#pragma once

#include "base/kept_names.h"

#include <QString>

inline const QString kNotDonePrefix = QStringLiteral("Quorlin: NOT DONE! ");

// What an outcome leaves on the status line. The line has a settled text (the start-up text,
// a selection's "READY TO FLASH", a DONE) and may show a passing one over it (a NOT DONE, a
// tool's end), which lasts only until the next outcome.
class StatusUpdate {
public:
    // No words of its own: the line shows its settled text (any passing one goes).
    StatusUpdate() = default;
    static StatusUpdate None() { return StatusUpdate(); }
    // The line's new settled text.
    static StatusUpdate Settled(const QString& text) { return StatusUpdate(text, Kind::Settled); }
    // A text shown until the next outcome.
    static StatusUpdate Passing(const QString& text) { return StatusUpdate(text, Kind::Passing); }

    bool hasText() const { return m_kind != Kind::None; }
    bool settles() const { return m_kind == Kind::Settled; }
    const QString& text() const { return m_text; }

    friend bool operator==(const StatusUpdate&, const StatusUpdate&) = default;

private:
    enum class Kind { None, Settled, Passing };
    StatusUpdate(const QString& text, Kind kind) : m_text(text), m_kind(kind) {}

    QString m_text;
    Kind m_kind = Kind::None;
};

// The status line's two texts: the settled one, and the one it shows after each outcome.
class StatusLine {
public:
    explicit StatusLine(const QString& startUp) : m_settled(startUp) {}

    QString show(const StatusUpdate& update)
    {
        if (update.settles())
            m_settled = update.text();
        return update.hasText() ? update.text() : m_settled;
    }

private:
    QString m_settled;
};

// A failed action names what failed first, in the style of the status line's other texts:
// NotDoneStatus("can't find \"c:\\flasher\"!") gives
// "Quorlin: NOT DONE! CAN'T FIND "C:\FLASHER"!". Names marked KeptAsWritten keep their case.
inline QString NotDoneStatus(const QString& failure)
{
    return kNotDonePrefix
        + WithoutMarks(OutsideKeptNames(failure, [](const QString& part) { return part.toUpper(); }));
}

// The same, as an outcome: it lasts until the next one.
inline StatusUpdate NotDone(const QString& failure)
{
    return StatusUpdate::Passing(NotDoneStatus(failure));
}

inline bool IsNotDoneStatus(const QString& status)
{
    return status.startsWith(kNotDonePrefix);
}
