// own
#include "media/komapicture.h"

// lower layers
#include "core/hugepages.h"
#include "diagnosis/balancexinfo.h"
#include "diagnosis/charts/balancexpainter.h"
#include "report/layout/imagecodec.h"

// Qt
#include <QImage>
#include <QPainter>

// std
#include <cstdlib>

namespace mirume {

namespace {

// The picture's 3.2 MB in the kernel's 2 MB pages where it grants them: a fresh process pays
// a page fault per 4 KB page it first touches, 791 for this picture (~1.7 ms), and two with
// large pages. Where they are not granted the memory is ordinary.
QImage LargePageImage(int size)
{
    constexpr std::size_t LargePage = 2 * 1024 * 1024;
    const std::size_t bytes = std::size_t(size) * std::size_t(size) * 4;
    const std::size_t rounded = (bytes + LargePage - 1) / LargePage * LargePage;
    void *memory = std::aligned_alloc(LargePage, rounded);
    if (!memory)
        return QImage(size, size, QImage::Format_RGB32);
    AdviseHugePages(memory, rounded);
    return QImage(static_cast<uchar *>(memory), size, size, qsizetype(size) * 4, QImage::Format_RGB32,
                  [](void *m) { std::free(m); }, memory);
}

} // namespace

std::string BalanceXPng(const TBalanceXInfo &chart, int size)
{
    QImage image = LargePageImage(size);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        PaintBalanceX(chart, painter, QRect(0, 0, size, size));
    }
    return EncodeImage(image, TImageFormat::Png);
}

} // namespace mirume
