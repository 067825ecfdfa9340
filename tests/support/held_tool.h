#pragma once

#include "test_environment.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <utility>

// A stand-in started while this lives waits until it goes (or release() is called), with the
// exit status given; it is let go also when the test fails, so that no tool is left running.
class HeldTool {
public:
    explicit HeldTool(const TestEnvironment& env, QByteArray status = "0")
        : m_release(env.root() + QStringLiteral("/release")), m_status(std::move(status))
    {
        QFile::remove(m_release);
        qputenv("QUORLIN_STAND_IN_HOLD", QFile::encodeName(m_release));
    }
    ~HeldTool() { release(); }
    HeldTool(const HeldTool&) = delete;
    HeldTool& operator=(const HeldTool&) = delete;

    // Started from here on, tools run to their end at once.
    void startsDone() { qunsetenv("QUORLIN_STAND_IN_HOLD"); }
    void release()
    {
        startsDone();
        if (!QFileInfo::exists(m_release))
            TestEnvironment::writeFile(m_release, m_status);
    }

private:
    QString m_release;
    QByteArray m_status;
};
