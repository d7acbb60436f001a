// Makes the preview picture of a hand-out folder from the previews of the hand-outs in it:
// their first pages side by side, each a little over the one before, as sheets laid on a desk.
//   mirume_folderpreview OUT.png HEIGHT PAGE.png...

// Qt
#include <QImage>
#include <QPainter>

// std
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: mirume_folderpreview OUT.png HEIGHT PAGE.png...\n");
        return 2;
    }
    // Pictures only, no text: no Qt application, so no display is needed.
    const int height = std::atoi(argv[2]);
    if (height < 32) {
        std::fprintf(stderr, "mirume_folderpreview: the height must be at least 32 pixels\n");
        return 2;
    }
    // Each page keeps its own proportions at the height left over by the shadow and margins.
    constexpr int Margin = 6, Shadow = 4;
    const int pageHeight = height - 2 * Margin - Shadow;
    std::vector<QImage> pages;
    for (int i = 3; i < argc; ++i) {
        QImage page(QString::fromLocal8Bit(argv[i]));
        if (page.isNull()) {
            std::fprintf(stderr, "mirume_folderpreview: cannot read %s\n", argv[i]);
            return 1;
        }
        pages.push_back(page.scaledToHeight(pageHeight, Qt::SmoothTransformation));
    }
    // The pages overlap by a third of their width, so three of them fit a landscape box.
    int width = 2 * Margin + Shadow;
    for (std::size_t i = 0; i < pages.size(); ++i)
        width += i + 1 < pages.size() ? pages[i].width() * 2 / 3 : pages[i].width();
    QImage out(width, height, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    int x = Margin;
    for (const QImage &page : pages) {
        const QRect sheet(x, Margin, page.width(), page.height());
        painter.fillRect(sheet.translated(Shadow, Shadow), QColor(0, 0, 0, 70));
        painter.fillRect(sheet, Qt::white);
        painter.drawImage(sheet.topLeft(), page);
        painter.setPen(QColor(0x90, 0x90, 0x90));
        painter.drawRect(sheet.adjusted(0, 0, -1, -1));
        x += page.width() * 2 / 3;
    }
    painter.end();
    if (!out.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "mirume_folderpreview: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
