#pragma once

#include "desktop.h"
#include "run_state.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TForm1;
}

// The one window: its controls come from the stored layout; its handlers read them,
// call the logic and write the results back.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(fileops::Desktop& desktop, QWidget* parent = nullptr);
    ~TForm1() override;

    const RunState& state() const { return m_state; }

protected:
    bool event(QEvent* event) override;

private:
    void FormCreate();
    void FormActivate();

    std::unique_ptr<Ui::TForm1> ui;
    fileops::Desktop& m_desktop;
    RunState m_state;
    bool m_activated = false;
};
