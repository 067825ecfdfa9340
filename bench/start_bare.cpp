// The floor of a start: a bare Qt window with one label.
#include "first_frame.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(569, 408);
    QLabel label(QStringLiteral("Quorlin"), &window);
    label.move(10, 10);
    showAndReportFirstFrame(window);
}
