/*
 * Creates the Fusion style and reads the packaged style sheet. Only when both succeed does it
 * install the style, a light blue palette and the sheet on the application; otherwise it returns
 * an error text and applies nothing.
 */
#include "tema.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

QString SapphireKamriUygula(QApplication &app)
{
    QStyle *style = QStyleFactory::create(QStringLiteral("Fusion"));
    if (!style)
        return QStringLiteral("Sapphire Kamri teması uygulanamadı: Fusion stili yok.");
    QFile sheet(QStringLiteral(":/app/sapphire-kamri.qss"));
    if (!sheet.open(QIODevice::ReadOnly)) {
        // The style was never handed to the application, so it is freed here and not leaked.
        delete style;
        return QStringLiteral("Sapphire Kamri teması uygulanamadı: ") + sheet.errorString();
    }
    app.setStyle(style);

    // Starts from Fusion's standard palette, so any role not set below keeps Fusion's value.
    QPalette p = style->standardPalette();
    p.setColor(QPalette::Window, QColor(0xee, 0xf3, 0xfa));
    p.setColor(QPalette::WindowText, QColor(0x10, 0x20, 0x38));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(239, 239, 239));
    p.setColor(QPalette::Highlight, QColor(210, 240, 249));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Button, QColor(0xdb, 0xe6, 0xf4));
    p.setColor(QPalette::ButtonText, QColor(0x00, 0x30, 0x63));
    p.setColor(QPalette::ToolTipBase, QColor(0xff, 0xfd, 0xe7));
    p.setColor(QPalette::ToolTipText, Qt::black);
    app.setPalette(p);
    app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
    return {};
}
