#pragma once

#include <QString>

namespace fileops {

// The program `name` as PATH finds it: the first executable plain file of that name (links
// followed) in an absolute folder of PATH, as an absolute path; empty when there is none. An
// empty or relative entry of PATH (".", "bin") is skipped: it would name whatever folder the
// window stands in, such as the program folder, where anyone who made the folder could have put
// a program of that name. Every program Quorlin starts by its name is found through here.
QString FindProgram(const QString& name);

} // namespace fileops
