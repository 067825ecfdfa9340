#include "main/tform1.h"

#include "address_table/address_lookup.h"
#include "address_table/default_table.h"
#include "address_table/table_actions.h"
#include "address_table/table_file.h"
#include "backup/backup.h"
#include "catalogue/files_missing.h"
#include "catalogue/scan.h"
#include "catalogue/selection.h"
#include "file_ops/file_ops.h"
#include "flashing/flashing.h"
#include "main/plain_tooltip.h"
#include "main/status_fit.h"
#include "main/web_address.h"
#include "main/window_fonts.h"
#include "platform/window_place.h"
#include "run_state/status_text.h"
#include "widgets/classic_palette.h"
#include "widgets/classic_style.h"
#include "widgets/widget_accessibility.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <algorithm>

// The icon, the same XPM file that is installed for the desktop entry.
#include "main/icons/quorlin.xpm"

namespace {

// The 16 x 16 picture, read by Qt's own XPM reader: read from a file, it would first have
// every image format plugin loaded to find its reader, a few milliseconds of each start.
QPixmap smallIcon()
{
    return QPixmap(quorlin);
}

// The scalable icon, drawn by Qt's SVG icon engine at each size asked for, with the 16 x 16
// picture for 16 x 16, where it is sharper than any drawing of the scalable one. Where the
// engine is not installed, the picture serves alone.
QIcon scalableIcon()
{
    QIcon icon(QStringLiteral(":/icons/quorlin.svg"));
    icon.addPixmap(smallIcon());
    return icon;
}

// The status line as screen readers see it: a status bar, named by the text it shows, its
// tooltip (the whole of a shortened text) its description.
class StatusLineAccessible : public QAccessibleWidget {
public:
    explicit StatusLineAccessible(QLabel* line) : QAccessibleWidget(line, QAccessible::StatusBar) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

// Screen readers see the window as a frame, as they see a main window, not as a plain area,
// and its status line as its status bar.
QAccessibleInterface* windowInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("TForm1"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    if (className == QLatin1String("QLabel") && object->objectName() == QLatin1String("info")
        && qobject_cast<TForm1*>(static_cast<QWidget*>(object)->window()))
        return new StatusLineAccessible(static_cast<QLabel*>(object));
    return nullptr;
}

// Labels size themselves to their text, keeping their place and height.
void sizeToText(QLabel* label)
{
    label->resize(label->fontMetrics().horizontalAdvance(label->text()), label->height());
}

} // namespace

TForm1::TForm1(base::Desktop& desktop, launch::ToolLauncher& launcher, QWidget* parent)
    : QWidget(parent), m_desktop(desktop), m_launcher(launcher),
      m_firmwareScan(catalogue::TakeFirmwareScan(fileops::CurrentFolder())), m_statusLine(QString())
{
    // Every colour the layout leaves to the desktop is the classic one its fixed colours were
    // chosen beside. Only the window's controls take it: its message boxes, progress windows
    // and menus are windows of their own and follow the desktop.
    setPalette(ClassicPalette());
    static const bool windowInterfaceInstalled = [] {
        QAccessible::installFactory(windowInterface);
        return true;
    }();
    Q_UNUSED(windowInterfaceInstalled);
    SetUpWindowFonts(*this, [this] { setupUi(this); });
    m_statusLine = StatusLine(info->text());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(569, 408);
    placeOnScreen();
    // The scalable icon follows once the first frame is up (see event()).
    setWindowIcon(QIcon(smallIcon()));

    // The standard controls are drawn in one look, the classic one of Windows, which the
    // layout was made for: etched group frames with the caption set into their top edge, sunken
    // round radio buttons, a raised 3-D scroll bar. The looks of the window's own kinds of
    // control stay, as they paint themselves. A style does not pass to children, so each
    // control gets it; every standard one is in the layout.
    QStyle* classicStyle = CreateClassicStyle();
    classicStyle->setParent(this);
    setStyle(classicStyle);
    for (QWidget* control : findChildren<QWidget*>())
        control->setStyle(classicStyle);

    HyperLabel1->setText(kWebAddress);
    Memo1->setPlainText(addresstable::DefaultTableText());
    const QList<QLabel*> labels{HyperLabel1, Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label10};
    for (QLabel* label : labels)
        sizeToText(label);
    // The captions label the values beside them, for screen readers: "Type" the model,
    // "Version" the version. No caption holds an accelerator, so nothing else changes.
    Label1->setBuddy(Label2);
    Label3->setBuddy(Label4);
    bar->setActiveHeader(Header1);
    keepOnlySelectedRadioButtonsTabStops();
    bindHandlers();
    // Before FormCreate, whose table load may already show an error box.
    m_desktop.setDialogOwner(this);
    FormCreate(this);
}

TForm1::~TForm1()
{
    // A web link's failure after the window has gone is told to nobody.
    m_desktop.onWebAddressFailed(nullptr);
}

void TForm1::placeOnScreen()
{
    // The stored place, 298,111, moved onto the screen at any scale and off the other open
    // windows of Quorlin.
    const QRect stored(QPoint(298, 111), size());
    QScreen* screen = QGuiApplication::screenAt(stored.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    move(screen ? platform::OpeningPlace(stored, screen->availableGeometry(),
                                         platform::WindowRecord::OpenWindows())
                : stored.topLeft());
}

void TForm1::keepFrameOnScreen()
{
    if (const QScreen* shownOn = screen()) {
        const QPoint fitted = platform::FittedOnArea(frameGeometry(), shownOn->availableGeometry());
        if (fitted != pos())
            move(fitted);
    }
}

void TForm1::bindHandlers()
{
    connect(Office97Button1, &QAbstractButton::clicked, this,
            [this] { Office97Button1Click(Office97Button1); });
    connect(Office97Button5, &QAbstractButton::clicked, this,
            [this] { Office97Button5Click(Office97Button5); });
    connect(Office97Button4, &QAbstractButton::clicked, this,
            [this] { Office97Button4Click(Office97Button4); });
    connect(Office97Button2, &QAbstractButton::clicked, this,
            [this] { Office97Button2Click(Office97Button2); });
    connect(Office97Button3, &QAbstractButton::clicked, this,
            [this] { Office97Button3Click(Office97Button3); });
    connect(HyperLabel1, &THyperLabel::clicked, this, [this] { HyperLabel1Click(HyperLabel1); });
    connect(Office97Button6, &QAbstractButton::clicked, this,
            [this] { Office97Button6Click(Office97Button6); });
    connect(Office97Button7, &QAbstractButton::clicked, this,
            [this] { Office97Button7Click(Office97Button7); });
    // The tooltips are made when they are asked for, so they show the command a click starts now.
    Office97Button1->installEventFilter(this);
    Office97Button4->installEventFilter(this);
    // A tool that ends after the window has gone is told to nobody: the connection goes with it.
    connect(&m_launcher, &launch::ToolLauncher::toolEnded, this, &TForm1::toolEnded);
    TellWebLinkFailures(m_desktop);
}

void TForm1::keepOnlySelectedRadioButtonsTabStops()
{
    const auto radioButtons = findChildren<QRadioButton*>();
    for (QRadioButton* radio : radioButtons) {
        const auto follow = [radio](bool checked) {
            radio->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
        };
        follow(radio->isChecked());
        connect(radio, &QAbstractButton::toggled, radio, follow);
    }
}

bool TForm1::event(QEvent* event)
{
    // A window manager that does not hand the new window the focus must not keep the
    // activation steps (the files-missing test among them) from running: the first showing
    // runs them too, once the window is up.
    if (event->type() == QEvent::UpdateRequest && !m_firstFrameUp && windowHandle()
        && windowHandle()->isExposed()) {
        // Loading the SVG icon engine costs a few milliseconds; the first frame does not wait
        // for it, and the task bar's picture turns sharp right after. By then the window
        // manager has framed the window, and the frame is brought onto the screen too; then
        // where it stands is recorded, which the first frame does not wait for either.
        m_firstFrameUp = true;
        const bool handled = QWidget::event(event);
        QTimer::singleShot(0, this, [this] {
            setWindowIcon(scalableIcon());
            keepFrameOnScreen();
            m_placeRecord.standsAt(pos());
        });
        return handled;
    }
    if (event->type() == QEvent::Move && m_firstFrameUp)
        m_placeRecord.standsAt(pos());
    else if (event->type() == QEvent::WindowActivate)
        activateOnce();
    else if (event->type() == QEvent::Show && !m_activated)
        QMetaObject::invokeMethod(this, &TForm1::activateOnce, Qt::QueuedConnection);
    return QWidget::event(event);
}

void TForm1::activateOnce()
{
    // Once per run: coming back from the tool's console or a message box leaves it alone.
    if (m_activated)
        return;
    m_activated = true;
    FormActivate(this);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // While the choice is held this sees every event of the application, those that other
    // threads post among them: an event is looked at only once its receiver is one of ours.
    if (m_choiceHeld && m_state.busy() && isChoiceInput(watched, event))
        return true;
    if (watched == Office97Button1 && event->type() == QEvent::ToolTip)
        Office97Button1->setToolTip(PlainToolTip(flashing::FlashCommandTooltip(flashChoice(), tableText())));
    else if (watched == Office97Button4 && event->type() == QEvent::ToolTip)
        Office97Button4->setToolTip(PlainToolTip(flashing::RunCommandTooltip()));
    return QWidget::eventFilter(watched, event);
}

QStringList TForm1::headerCaptions() const
{
    QStringList captions;
    for (int i = 0; i < bar->headerCount(); ++i)
        captions << bar->header(i)->Caption();
    return captions;
}

QString TForm1::memoText() const
{
    // The raw text keeps every character as typed or loaded (toPlainText() would turn a
    // no-break space into a blank), so a saved table comes back byte for byte.
    QString text = Memo1->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

QString TForm1::tableText() const
{
    return Memo1->document()->toRawText();
}

QStringList TForm1::memoLines() const
{
    return addresstable::TableLines(memoText());
}

void TForm1::FormCreate(QObject*)
{
    m_state.setFilesMissing(false);
    // The current directory as the window was created, when the scan of its images began.
    m_state.setStartDir(m_firmwareScan->startDir());
    m_state.setStartDirIdentity(fileops::IdentityOf(m_state.StartDir()));
    for (catalogue::FirmwareScan::HeaderButtons& header : m_firmwareScan->takeButtons(headerCaptions()))
        addButtons(std::move(header.captions), header.headerIndex);
    m_firmwareScan.reset();
    for (int i = 0; i < bar->headerCount(); ++i)
        bar->header(i)->arrange();
    // The folder it was just read from; a flash checks again before it copies from there.
    (void)fileops::SetCurrentFolder(m_state.StartDir());
    if (const std::optional<QString> table = addresstable::LoadTableAtStart(m_state, m_desktop))
        Memo1->setPlainText(*table);
}

void TForm1::FormActivate(QObject*)
{
    // A tool already running on drive C, started before this window, is watched from now, and
    // its end told on the status line.
    (void)m_launcher.driveCHolder();
    Office97Button2->setText(backup::CaptionFromDisk());
    const auto filesMissing = catalogue::EnterFilesMissingMode(m_state, memoLines(), headerCaptions());
    if (!filesMissing)
        return;
    reportOutcome(filesMissing->status);
    for (const catalogue::CatalogueButton& entry : filesMissing->buttons)
        addbut(entry.caption, entry.headerIndex);
}

void TForm1::addbut(QString caption, int headerIndex)
{
    addButtons({std::move(caption)}, headerIndex);
}

void TForm1::addButtons(QStringList captions, int headerIndex)
{
    // The header makes a button's widget when it first comes into sight, and then these
    // settings; a catalogue of thousands of images makes only the few an open header shows.
    const int width = bar->width() - 40;
    bar->header(headerIndex)->addButtons(std::move(captions), [this, width](TOutlookButton* button) {
        button->setButtonStyle(TOutlookButton::Large);
        button->setCursor(Qt::PointingHandCursor);
        button->setImageIndex(-1);
        button->setAutoSize(false);
        button->resize(width, 18);
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
        button->setColor(QColor(0x00, 0x00, 0x80));
        connect(button, &QAbstractButton::clicked, this, [this, button] { clickbut(button); });
    });
}

void TForm1::clickbut(QObject* Sender)
{
    const auto* button = qobject_cast<TOutlookButton*>(Sender);
    if (!button)
        return;
    const catalogue::Selection selection = catalogue::SelectionFromCaption(button->text());
    Label2->setText(selection.model);
    Label4->setText(selection.version);
    sizeToText(Label2);
    sizeToText(Label4);
    Office97Button1->setEnabled(true);
    reportOutcome(StatusUpdate::Settled(catalogue::kReadyToFlashStatus));
}

flashing::FlashChoice TForm1::flashChoice() const
{
    return {
        Label2->text(),
        Label4->text(),
        {HyperRadioButton1->isChecked(), HyperRadioButton2->isChecked(), HyperRadioButton5->isChecked(),
         HyperRadioButton6->isChecked(), HyperRadioButton7->isChecked(), HyperRadioButton8->isChecked(),
         HyperRadioButton9->isChecked()},
        HyperRadioButton3->isChecked(),
    };
}

void TForm1::reportOutcome(const StatusUpdate& update)
{
    const QString text = m_statusLine.show(update);
    const QString shown = FittedStatus(text, info->fontMetrics(), info->contentsRect().width());
    const bool unchanged = info->text() == shown;
    info->setText(shown);
    info->setToolTip(shown == text ? QString() : PlainToolTip(text));
    // Each message is news, even one that reads as the line did: screen readers are told of
    // it. The label tells them itself when its text changes.
    if (unchanged)
        NotifyAccessible(info, QAccessible::NameChanged);
}

void TForm1::toolEnded(const launch::ProgramEnd& end)
{
    const StatusUpdate ended = flashing::ToolEnded(m_state, end);
    reportOutcome(ended);
    // Told to the desktop too: the tool's console covers the window, which has no focus, and a
    // screen reader speaks notifications.
    if (ended.hasText())
        m_desktop.notify(NoticeText(ended.text()));
}

void TForm1::Office97Button1Click(QObject*)
{
    // The window's events go on while the layout copies: the choice must keep showing what is
    // laid out and started, so the user's input to it is held back until the flash is done.
    const bool holding = !m_choiceHeld;
    if (holding)
        qApp->installEventFilter(this);
    m_choiceHeld = true;
    const StatusUpdate flashed = flashing::Flash(m_state, m_desktop, m_launcher, flashChoice(), tableText());
    if (holding) {
        qApp->removeEventFilter(this);
        m_choiceHeld = false;
    }
    reportOutcome(flashed);
}

bool TForm1::isChoiceInput(QObject* watched, QEvent* event) const
{
    if (!watched->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(watched);
    const std::initializer_list<const QWidget*> choices{bar, GroupBox3, GroupBox4, Memo1};
    if (std::none_of(choices.begin(), choices.end(), [widget](const QWidget* choice) {
            return widget == choice || choice->isAncestorOf(widget);
        }))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

void TForm1::Office97Button4Click(QObject*)
{
    reportOutcome(flashing::RunTool(m_state, m_launcher));
}

void TForm1::Office97Button3Click(QObject*)
{
    reportOutcome(flashing::CreateDefaultWorkspace(m_state, m_desktop, m_launcher));
}

void TForm1::Office97Button2Click(QObject*)
{
    const backup::BackupReport report = backup::BackupClick(m_state, m_desktop, m_launcher);
    if (report.caption)
        Office97Button2->setText(*report.caption);
    reportOutcome(report.status);
}

void TForm1::Office97Button6Click(QObject*)
{
    const backup::BackupReport report = backup::DeleteClick(m_state, m_desktop, m_launcher);
    reportOutcome(report.status);
    if (report.caption)
        Office97Button2->setText(*report.caption);
}

void TForm1::Office97Button7Click(QObject*)
{
    if (const auto status = addresstable::SaveClick(m_state, m_desktop, memoText()))
        reportOutcome(*status);
}

void TForm1::Office97Button5Click(QObject*)
{
    close();
}

void TForm1::HyperLabel1Click(QObject*)
{
    OpenWebLink(m_desktop);
}
