// Qt's own dialogs, buttons and context menus speak Turkish once the program has loaded
// Qt's translations, as it does at start.

#include "qtturkcesi.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <memory>

class QtTurkcesiTest : public QObject
{
    Q_OBJECT

private slots:
    // Every slot depends on the translations; if loading fails, initTestCase fails and no other
    // slot runs.
    void initTestCase() { QVERIFY(QtTurkcesiniYukle(*qApp)); }

    void standardButtons()
    {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Save | QDialogButtonBox::Cancel |
                             QDialogButtonBox::Yes | QDialogButtonBox::No);
        QCOMPARE(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("Tamam"));
        QCOMPARE(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("Kaydet"));
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("İptal"));
        // Yes and No keep their & mnemonic in the Turkish texts, while Ok, Save and Cancel have
        // none.
        QCOMPARE(box.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Evet"));
        QCOMPARE(box.button(QDialogButtonBox::No)->text(), QStringLiteral("&Hayır"));
    }

    // Qt's own file dialog, as the program shows it where the system offers none.
    void fileDialog()
    {
        QFileDialog dialog;
        // Choosing the non-native dialog makes Qt build its own widgets, so its labels and buttons
        // can be found by object name.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"))->text(), QStringLiteral("Arama konumu:"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("fileNameLabel"))->text(), QStringLiteral("Dosya a&dı:"));
        QStringList buttons;
        for (const QPushButton *b : dialog.findChildren<QPushButton *>())
            buttons << b->text();
        QVERIFY2(buttons.contains(QStringLiteral("&Kaydet")) && buttons.contains(QStringLiteral("İptal")),
                 qPrintable(buttons.join(u", ")));
    }

    void editContextMenu()
    {
        QLineEdit edit;
        // createStandardContextMenu hands ownership to the caller; the unique_ptr deletes the menu
        // at the end of the slot.
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList texts;
        for (const QAction *a : menu->actions())
            texts << a->text().section(u'\t', 0, 0);
        // Only the presence of each entry is checked, not the order of the entries.
        for (const char *expected : {"&Geri al", "Ke&s", "&Kopyala", "Ya&pıştır", "Tümünü Seç"})
            QVERIFY2(texts.contains(QString::fromUtf8(expected)), qPrintable(texts.join(u", ")));
    }
};

QTEST_MAIN(QtTurkcesiTest)
#include "tst_qtturkcesi.moc"
