#pragma once

#include "base/desktop.h"
#include "flashing/flash_choice.h"
#include "launch/tool_launcher.h"
#include "main/ui_tform1.h"
#include "platform/window_record.h"
#include "run_state/run_state.h"
#include "run_state/status_text.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace catalogue {
class FirmwareScan;
}

// The one window. Its controls come from the stored layout and are held under their own
// names; its handlers read them, call the logic and write the results back.
class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT

public:
    // The window asks the desktop for its dialogs and the launcher for the tool's starts, and
    // hears from the launcher when a tool has ended.
    TForm1(base::Desktop& desktop, launch::ToolLauncher& launcher, QWidget* parent = nullptr);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    const RunState& state() const { return m_state; }
    // The address table as the memo holds it now, as a flash reads it: its text as it stands,
    // hard lines kept apart as the memo's document keeps them.
    QString tableText() const;

    void Office97Button1Click(QObject* Sender);
    void Office97Button5Click(QObject* Sender);
    void Office97Button4Click(QObject* Sender);
    void FormActivate(QObject* Sender);
    void Office97Button2Click(QObject* Sender);
    void Office97Button3Click(QObject* Sender);
    void HyperLabel1Click(QObject* Sender);
    void Office97Button6Click(QObject* Sender);
    void FormCreate(QObject* Sender);
    void addbut(QString caption, int headerIndex);
    // The version buttons of one header, added in one go.
    void addButtons(QStringList captions, int headerIndex);
    void clickbut(QObject* Sender);
    void Office97Button7Click(QObject* Sender);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activateOnce();
    // Moves the window to its stored place, as far onto the screen and off the other open
    // windows as needed, and records where it stands.
    void placeOnScreen();
    // Moves the window as far as needed for its frame, once the window manager has framed it,
    // to be on the screen too.
    void keepFrameOnScreen();
    void bindHandlers();
    void keepOnlySelectedRadioButtonsTabStops();
    flashing::FlashChoice flashChoice() const;
    QStringList headerCaptions() const;
    QString memoText() const;
    QStringList memoLines() const;
    // Shows what an outcome leaves on the status line, fitted to the line.
    void reportOutcome(const StatusUpdate& update);
    void toolEnded(const launch::ProgramEnd& end);
    // Whether an event is the user's input to a control a flash reads: the side bar, the loader
    // and boot groups, the memo. While a flash's layout copies, such input is held back.
    bool isChoiceInput(QObject* watched, QEvent* event) const;

    base::Desktop& m_desktop;
    launch::ToolLauncher& m_launcher;
    // Begun as the window is created, and read while its fonts and controls are made; done
    // with once the start-up has added the buttons.
    std::unique_ptr<catalogue::FirmwareScan> m_firmwareScan;
    RunState m_state;
    StatusLine m_statusLine;
    bool m_activated = false;
    // The first frame has been shown: what it does not wait for follows.
    bool m_firstFrameUp = false;
    bool m_choiceHeld = false;
    // Where the window stands, for the windows that open after it; from its first frame on.
    platform::WindowRecord m_placeRecord;
};
