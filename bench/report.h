#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace bench {

// One line of the result: our median against the floor's median, and the target when the
// figure has one.
struct Figure {
    QString name;
    double ours = 0;
    double floor = 0;
    QString unit;   // "ms" or "MiB"
    QString target; // as printed: "<= 1.5 x", "< 10 ms"; empty for none
    std::optional<bool> holds;
};

class Report {
public:
    // A figure whose target is a ratio to the floor.
    void addRatio(const QString& name, double ours, double floor, const QString& unit, double maxRatio);
    // A figure whose target is an absolute time in ms; the floor is shown for comparison.
    void addLimit(const QString& name, double ours, double floor, double maxMs);
    // A figure without target.
    void addPlain(const QString& name, double ours, double floor, const QString& unit);
    // A figure whose target is its own computed check, e.g. a growth factor.
    void addCheck(const QString& name, double value, const QString& target, bool holds);

    void print() const;
    bool allHold() const;

private:
    std::vector<Figure> m_figures;
};

} // namespace bench
