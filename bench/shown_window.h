#pragma once

#include "launch/tool_launcher.h"
#include "main/tform1.h"
#include "measure.h"
#include "platform/qt_desktop.h"

#include <QTest>

namespace bench {

// Quorlin's window on the current folder, made and shown as the application shows it, with a
// desktop and a tool launcher of its own.
class ShownWindow {
public:
    ShownWindow() : m_form(m_desktop, m_launcher)
    {
        m_form.show();
        if (!QTest::qWaitForWindowExposed(&m_form))
            Fail("the window was not shown");
    }
    ShownWindow(const ShownWindow&) = delete;
    ShownWindow& operator=(const ShownWindow&) = delete;

    TForm1& form() { return m_form; }

private:
    platform::QtDesktop m_desktop;
    launch::ToolLauncher m_launcher;
    TForm1 m_form;
};

} // namespace bench
