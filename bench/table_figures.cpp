#include "figures.h"
#include "measure.h"
#include "shown_window.h"

#include "address_table/address_lookup.h"
#include "address_table/default_table.h"
#include "address_table/table_file.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdio>

namespace bench {

namespace {

constexpr int kTableLines = 100000;

} // namespace

void MeasureAddressTable(BenchWorld& world, int runs, Report& report)
{
    const QByteArray bytes = AddressTableBytes(kTableLines);
    const QString key = LastTableKey(kTableLines);
    const QString expected = addresstable::DecodeTableFile(bytes).section(u'\n', -2, -2).section(u'=', 1);

    // The real window, opened on a program folder of its own; the table file is written after
    // the window's creation, so only the timed loads read it.
    const QString program = world.path(QStringLiteral("table-program"));
    QDir().mkpath(program);
    QDir::setCurrent(program);
    ShownWindow window;
    TForm1& form = window.form();
    const QString tablePath = form.state().StartDir() + QStringLiteral("\\cfg\\efladr.txt");
    WriteTextFile(program + QStringLiteral("/cfg/efladr.txt"), bytes);

    // What a flash click waits for: the memo's table read out of the window, and the key looked
    // up in it. Its floor: a plain search for the key's line in the file's bytes.
    const Outcome<QString> table = addresstable::LoadTableFile(tablePath);
    if (!table)
        Fail("the table was not loaded");
    form.Memo1->setPlainText(*table);
    const QByteArray keyLine = "\n" + key.toLatin1() + '=';
    std::vector<double> ours, floor;
    for (int run = -1; run < runs; ++run) {
        QString found;
        const double oursMs = TimeMs([&] { found = addresstable::LookupAddress(form.tableText(), key); });
        qsizetype at = -1;
        const double floorMs = TimeMs([&] { at = bytes.indexOf(keyLine); });
        if (found != expected || at < 0)
            Fail("the last key was not found");
        if (run >= 0) {
            ours.push_back(oursMs);
            floor.push_back(floorMs);
        }
    }
    report.addLimit(QStringLiteral("flash's lookup in the memo, 100,000 lines"), Median(ours), Median(floor),
                    10);

    // The floor of a load: the same bytes read and decoded as Latin-1 into a plain text edit of
    // the same size without word wrap, in the default font.
    QPlainTextEdit plain;
    plain.setLineWrapMode(QPlainTextEdit::NoWrap);
    plain.setGeometry(form.Memo1->geometry());
    plain.show();
    if (!QTest::qWaitForWindowExposed(&plain))
        Fail("the plain text edit was not shown");

    ours.clear();
    floor.clear();
    for (int run = -1; run < runs; ++run) {
        form.Memo1->setPlainText(addresstable::DefaultTableText());
        plain.clear();
        QApplication::processEvents();
        bool loaded = false;
        const double oursMs = TimeMs([&] {
            const Outcome<QString> load = addresstable::LoadTableFile(tablePath);
            loaded = load.ok();
            if (load)
                form.Memo1->setPlainText(*load);
        });
        const double floorMs = TimeMs([&] {
            QFile file(program + QStringLiteral("/cfg/efladr.txt"));
            if (file.open(QIODevice::ReadOnly))
                plain.setPlainText(QString::fromLatin1(file.readAll()));
        });
        if (!loaded || form.Memo1->blockCount() < kTableLines || plain.blockCount() < kTableLines)
            Fail("the table was not loaded");
        if (run >= 0) {
            ours.push_back(oursMs);
            floor.push_back(floorMs);
        }
    }
    report.addLimit(QStringLiteral("load of the table into the memo"), Median(ours), Median(floor), 1000);
}

} // namespace bench
