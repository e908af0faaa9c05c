// Draws the program's icon as the square PNG files that desktops look up by size, for the installation.
//
//     render_icon DRAWING.svg OUTPUT.png SIZE

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <charconv>
#include <cstring>
#include <iostream>

int main(int argc, char** argv)
{
    int size = 0;
    if (argc != 4 || std::from_chars(argv[3], argv[3] + std::strlen(argv[3]), size).ec != std::errc{} || size <= 0) {
        std::cerr << "Usage: render_icon DRAWING.svg OUTPUT.png SIZE\n";
        return 2;
    }
    // Drawing on an image needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application{argc, argv};
    QSvgRenderer drawing{QString::fromLocal8Bit(argv[1])};
    if (!drawing.isValid()) {
        std::cerr << "render_icon: cannot read " << argv[1] << '\n';
        return 1;
    }
    QImage image{size, size, QImage::Format_ARGB32_Premultiplied};
    image.fill(Qt::transparent);
    QPainter painter{&image};
    drawing.render(&painter);
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::cerr << "render_icon: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
