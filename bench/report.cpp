/*
 * Collects figures, judges each against its target as it is added, and prints them as one table.
 * The add methods differ mainly in the rule that sets holds: a ratio, a limit, none, or the
 * caller's own check. print and allHold then read the stored verdicts, and main turns allHold into
 * the exit code.
 */
#include "report.h"

#include <cstdio>

namespace bench {

namespace {

QString amount(double value, const QString& unit)
{
    if (unit.isEmpty())
        return QString::number(value, 'f', 2);
    return QString::number(value, 'f', value < 10 ? 2 : 1) + u' ' + unit;
}

QString verdict(const std::optional<bool>& holds)
{
    if (!holds)
        return {};
    return *holds ? QStringLiteral("holds") : QStringLiteral("MISSED");
}

} // namespace

// A floor of 0 counts as missed and is never divided by; a ratio exactly at maxRatio holds.
void Report::addRatio(const QString& name, double ours, double floor, const QString& unit, double maxRatio)
{
    m_figures.push_back({name, ours, floor, unit, QStringLiteral("<= %1 x").arg(maxRatio),
                         floor > 0 && ours / floor <= maxRatio});
}

// The floor has no part in this verdict, and ours equal to maxMs is a miss.
void Report::addLimit(const QString& name, double ours, double floor, double maxMs)
{
    m_figures.push_back(
        {name, ours, floor, QStringLiteral("ms"), QStringLiteral("< %1 ms").arg(maxMs), ours < maxMs});
}

void Report::addPlain(const QString& name, double ours, double floor, const QString& unit)
{
    m_figures.push_back({name, ours, floor, unit, {}, std::nullopt});
}

void Report::addCheck(const QString& name, double value, const QString& target, bool holds)
{
    // The floor of 0 makes print leave the floor and ratio columns empty.
    m_figures.push_back({name, value, 0, {}, target, holds});
}

void Report::print() const
{
    std::printf("%-42s %11s %11s %7s  %-10s %s\n", "figure", "ours", "floor", "ratio", "target", "");
    for (const Figure& figure : m_figures) {
        const bool hasFloor = figure.floor > 0;
        const QString floor = hasFloor ? amount(figure.floor, figure.unit) : QString();
        const QString ratio = hasFloor ? QString::number(figure.ours / figure.floor, 'f', 2) : QString();
        std::printf("%-42s %11s %11s %7s  %-10s %s\n", qPrintable(figure.name),
                    qPrintable(amount(figure.ours, figure.unit)), qPrintable(floor), qPrintable(ratio),
                    qPrintable(figure.target), qPrintable(verdict(figure.holds)));
    }
    std::fflush(stdout);
}

bool Report::allHold() const
{
    for (const Figure& figure : m_figures) {
        // An empty holds compares unequal to false, so a figure without target cannot fail the
        // run.
        if (figure.holds == false)
            return false;
    }
    return true;
}

} // namespace bench
