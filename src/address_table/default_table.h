#pragma once

#include <QString>
#include <QStringList>

namespace addresstable {

// The memo's contents when no saved table file exists: one group of KEY=VALUE lines per
// model, an empty line after each of the first nine groups, and a last line of one blank.
QStringList DefaultTableLines();

// The same lines as the memo holds them, joined with '\n'.
QString DefaultTableText();

} // namespace addresstable
