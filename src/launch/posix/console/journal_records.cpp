#include "launch/posix/console/journal_records.h"

#include "launch/posix/console/kept_names.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <unistd.h>

namespace console {

namespace {

// Local time with its zone, as a journal record gives it: "2026-12-24 18:04:42 +0100".
std::string localTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[64];
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local));
}

// A text as a JSON string's inside: quotes and backslashes escaped, control characters left out.
std::string jsonText(const std::string& text)
{
    std::string quoted;
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        if (static_cast<unsigned char>(c) >= 0x20)
            quoted += c;
    }
    return quoted;
}

// Appends one record, whole, in one write. False with why not.
bool appendRecord(int journal, const std::string& run, const std::string& fields, std::string& why)
{
    if (journal < 0)
        return true;
    const std::string record =
        "{\"run\":\"" + jsonText(run) + "\",\"time\":\"" + localTime() + "\"," + fields + "}\n";
    if (::write(journal, record.data(), record.size()) == ssize_t(record.size()))
        return true;
    why = std::strerror(errno);
    return false;
}

} // namespace

bool AppendStart(int journal, const std::string& run, const std::string& firmwareSha256,
                 const std::string& entry, std::string& why)
{
    // The entry is an object; its fields follow the run's own.
    std::string fields = "\"event\":\"start\",\"firmwareSha256\":\"" + jsonText(firmwareSha256) + '"';
    if (entry.size() > 2 && entry.front() == '{')
        fields += ',' + entry.substr(1, entry.size() - 2);
    return appendRecord(journal, run, fields, why);
}

void AppendEnd(int journal, const std::string& run, const std::string& how)
{
    std::string why;
    // The journal keeps the words alone: the marks of kept names are for the window's status line.
    [[maybe_unused]] const bool written =
        appendRecord(journal, run, "\"event\":\"end\",\"ended\":\"" + jsonText(WithoutMarks(how)) + '"', why);
}

} // namespace console
