// Renders the program's icon as PNG files for the icon theme:
// iconpng ICON.svg OUTDIR SIZE... writes OUTDIR/<SIZE>x<SIZE>/apps/<name>.png.

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Exit code 64 marks a usage error (no size given or a bad size), while 1 marks an SVG that cannot
// be read or a PNG that cannot be written.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: iconpng ICON.svg OUTDIR SIZE...\n");
        return 64;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "iconpng: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    // completeBaseName keeps everything before the last dot, so "a.b.svg" gives files named
    // "a.b.png".
    const QString name = QFileInfo(args[1]).completeBaseName();
    for (const QString &text : args.mid(3)) {
        bool ok = false;
        const int size = text.toInt(&ok);
        // The first size outside 8 to 1024 stops the run; PNGs already written for earlier sizes
        // stay on disk.
        if (!ok || size < 8 || size > 1024) {
            std::fprintf(stderr, "iconpng: %s is not an icon size\n", qPrintable(text));
            return 64;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // With no target rectangle the SVG is drawn over the whole square image, starting from the
        // transparent fill.
        svg.render(&painter);
        painter.end();
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args[2]).arg(size);
        const QString file = folder + u'/' + name + QStringLiteral(".png");
        if (!QDir().mkpath(folder) || !image.save(file, "PNG")) {
            std::fprintf(stderr, "iconpng: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
