#include "tform1.h"

#include "file_ops.h"
#include "ui_tform1.h"

#include <QEvent>

TForm1::TForm1(fileops::Desktop& desktop, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TForm1>()), m_desktop(desktop)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(569, 408);
    move(298, 111);
    FormCreate();
}

TForm1::~TForm1() = default;

bool TForm1::event(QEvent* event)
{
    // Activation runs its steps once per run: coming back from the tool's console or a
    // message box leaves them alone.
    if (event->type() == QEvent::WindowActivate && !m_activated) {
        m_activated = true;
        FormActivate();
    }
    return QWidget::event(event);
}

void TForm1::FormCreate()
{
    m_state.SetFilesMissing(false);
    m_state.SetStartDir(fileops::CurrentFolder());
    fileops::SetCurrentFolder(m_state.StartDir());
}

void TForm1::FormActivate()
{
}
