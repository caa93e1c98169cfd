// SPDX-License-Identifier: GPL-3.0-or-later
// qmr-screen-grab: the end-to-end test's eyes on an X display.
//   qmr-screen-grab OUT.png [X Y W H]   saves the screen (or a part of it)
//   qmr-screen-grab --disc IN.png X Y0 Y1 R RRGGBB
//       finds a filled disc of radius R in that colour centred in column X
//       between rows Y0 and Y1: a run of at least 2R - 1 pixels of the
//       colour across and down through the centre. Prints the centre and
//       exits 0 when found, 1 when not.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int Run(const QImage& image, int x, int y, int dx, int dy, QRgb colour) {
    int length = 0;
    while (image.valid(x, y) && (image.pixel(x, y) & 0xFFFFFF) == colour) {
        ++length;
        x += dx;
        y += dy;
    }
    return length;
}

int FindDisc(int argc, char** argv) {
    if (argc != 8) return 2;
    const QImage image(QString::fromLocal8Bit(argv[2]));
    if (image.isNull()) {
        std::fprintf(stderr, "qmr-screen-grab: cannot read %s\n", argv[2]);
        return 2;
    }
    const int x = std::atoi(argv[3]), y0 = std::atoi(argv[4]), y1 = std::atoi(argv[5]), r = std::atoi(argv[6]);
    const QRgb colour = static_cast<QRgb>(std::strtoul(argv[7], nullptr, 16));
    const int need = 2 * r - 1;
    for (int y = y0; y <= y1; ++y) {
        for (int cx = x - 1; cx <= x + 1; ++cx) {
            const int across = Run(image, cx, y, 1, 0, colour) + Run(image, cx, y, -1, 0, colour) - 1;
            const int down = Run(image, cx, y, 0, 1, colour) + Run(image, cx, y, 0, -1, colour) - 1;
            if (across >= need && down >= need) {
                std::printf("disc at %d,%d\n", cx, y);
                return 0;
            }
        }
    }
    std::printf("no disc in column %d, rows %d..%d\n", x, y0, y1);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--disc") {
        const int result = FindDisc(argc, argv);
        if (result == 2) std::fprintf(stderr, "usage: qmr-screen-grab --disc IN.png X Y0 Y1 R RRGGBB\n");
        return result;
    }
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr, "usage: qmr-screen-grab OUT.png [X Y W H]\n");
        return 2;
    }
    QGuiApplication application(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "qmr-screen-grab: no screen\n");
        return 1;
    }
    int x = 0, y = 0, w = -1, h = -1;
    if (argc == 6) {
        x = std::atoi(argv[2]);
        y = std::atoi(argv[3]);
        w = std::atoi(argv[4]);
        h = std::atoi(argv[5]);
    }
    const QPixmap shot = screen->grabWindow(0, x, y, w, h);
    if (shot.isNull() || !shot.toImage().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "qmr-screen-grab: cannot save %s\n", argv[1]);
        return 1;
    }
    return 0;
}
