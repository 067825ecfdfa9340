#pragma once

#include "environment_setting.h"
#include "installation.h"
#include "main/tform1.h"
#include "widgets/outlook_bar_header.h"
#include "widgets/outlook_button.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <memory>

// A program folder with the stand-in tool (complete with its marker file unless asked
// otherwise) in a fresh test world, and the window opened from it.
struct WindowFixture : Installation {
    std::unique_ptr<TForm1> form;

    explicit WindowFixture(bool withMarker = true)
    {
        if (withMarker)
            TestEnvironment::writeFile(env.programFolder() + "/cfg/info.txt", "");
    }

    // The window as created from its layout, before it is shown and activated.
    TForm1& create()
    {
        QDir::setCurrent(env.programFolder());
        form.reset();
        form = std::make_unique<TForm1>(desktop, launcher);
        return *form;
    }

    TForm1& open()
    {
        create();
        form->show();
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("the window was not activated");
        return *form;
    }
};

// The status line's whole text: its tooltip where the line shows it shortened.
inline QString wholeStatus(const TForm1& form)
{
    return form.info->toolTip().isEmpty() ? form.info->text() : form.info->toolTip();
}

inline TOutlookButton* buttonCaptioned(TmxOutlookBarHeader* header, const QString& caption)
{
    for (int i = 0; i < header->buttonCount(); ++i) {
        if (header->button(i)->text() == caption)
            return header->button(i);
    }
    return nullptr;
}

// Clicks the version button captioned so under the header.
inline void choose(TmxOutlookBarHeader* header, const QString& caption)
{
    TOutlookButton* button = buttonCaptioned(header, caption);
    QVERIFY2(button, qPrintable(caption));
    QTest::mouseClick(button, Qt::LeftButton);
}

// Watches for the next message box while it lives, notes what the box said and closes it
// with its default button.
class MessageBoxCloser {
public:
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QWidget* parent = nullptr;
    QColor windowColour;
    QString styleName;
    bool seen = false;

    MessageBoxCloser()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { closeShownBox(); });
        m_timer.start();
    }

private:
    void closeShownBox()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible() || seen)
                continue;
            title = box->windowTitle();
            text = box->text();
            buttons = box->standardButtons();
            parent = box->parentWidget();
            windowColour = box->palette().color(QPalette::Window);
            styleName = box->style()->name();
            seen = true;
            box->done(QMessageBox::Ok);
        }
    }

    QTimer m_timer;
};
