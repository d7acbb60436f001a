// own
#include "report/layout/pxelmimage.h"
#include "report/layout/imagecodec.h"
#include "report/layout/objectlist.h"
#include "report/layout/pxrepexceptions.h"
#include "report/layout/report.h"
#include "report/layout/reportunits.h"

// lower layers
#include "core/propertyserializer.h"
#include "core/serializer.h"
#include "core/stream.h"

// Qt
#include <QPainter>

// std
#include <algorithm>

namespace mirume {

namespace {

// The placeholders are drawn here rather than shipped: a small framed picture, a mountain
// under a sun for "a picture goes here", a crossed frame for "no picture".
QImage PlaceholderPicture(bool empty)
{
    QImage image(32, 32, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(128, 128, 128));
    // A rectangle drawn with a one-pixel pen reaches one pixel past its width and height, so 31 by
    // 31 puts the frame on the outermost pixels of the 32 by 32 image.
    painter.drawRect(0, 0, 31, 31);
    if (empty) {
        painter.drawLine(0, 0, 31, 31);
        painter.drawLine(31, 0, 0, 31);
    } else {
        painter.setBrush(QColor(255, 200, 0));
        painter.drawEllipse(20, 5, 7, 7);
        painter.setBrush(QColor(60, 140, 60));
        painter.drawPolygon(QPolygon({QPoint(3, 28), QPoint(13, 12), QPoint(23, 28)}));
    }
    return image;
}

} // namespace

// Throws for a null image, because EncodeImage refuses one; callers have to sort nulls out first,
// as SetGraphic does. The decoded copy is the caller's image itself, not a reading back of the BMP
// bytes.
TPxGraphic TPxGraphic::FromImage(const QImage &image)
{
    TPxGraphic graphic;
    graphic.ClassName = "TBitmap";
    graphic.Data = EncodeImage(image, TImageFormat::Bmp);
    graphic.Image = image;
    return graphic;
}

// Drawn and encoded on the first call only; later calls copy the kept picture, so creating many
// elements does not encode the placeholder again.
TPxGraphic TPxGraphic::Placeholder()
{
    static const TPxGraphic graphic = FromImage(PlaceholderPicture(false));
    return graphic;
}

TPxGraphic TPxGraphic::Empty()
{
    static const TPxGraphic graphic = FromImage(PlaceholderPicture(true));
    return graphic;
}

TPxElmImage::TPxElmImage(TSerializer *serializer) : TReportElement(serializer), FGraphic(TPxGraphic::Placeholder()) {}

void TPxElmImage::InitInOwner()
{
    MakeUniqueName("PxImage");
}

// The setters that change the picture come through here so that an auto-sized box follows its new
// picture. AssignFields and ReadFrom set FGraphic directly, since they bring a box or flags of
// their own.
void TPxElmImage::Replace(TPxGraphic graphic)
{
    FGraphic = std::move(graphic);
    ApplyAutoSize();
}

void TPxElmImage::SetGraphic(const QImage &image)
{
    Replace(image.isNull() ? TPxGraphic::Empty() : TPxGraphic::FromImage(image));
}

void TPxElmImage::SetJpeg(const std::string &bytes)
{
    // Decoding comes before any change, so a failure leaves the old picture in place. The original
    // bytes are kept, which means storing the element does not recompress the JPEG.
    QImage image = DecodeJpeg(bytes);
    if (image.isNull()) throw Exception("画像要素 " + FName + " の JPEG 画像を読み込めません。");
    Replace(TPxGraphic{"TJPEGImage", bytes, std::move(image)});
}

void TPxElmImage::ClearGraphic()
{
    Replace(TPxGraphic::Empty());
}

// Switching it on resizes the box at once; switching it off leaves the box at its last size.
void TPxElmImage::SetAutoSize(bool autoSize)
{
    FAutoSize = autoSize;
    ApplyAutoSize();
}

void TPxElmImage::ApplyAutoSize()
{
    // The scale comes from the owning report, so an element without one keeps its box. With a
    // ScreenToReport of 2.5, a picture 200 pixels wide gives a width of 500 report units.
    if (!FAutoSize || !FOwner || FGraphic.Image.isNull()) return;
    // Picture pixels count as screen pixels.
    SetWidth(RoundPx(FGraphic.Image.width() * FOwner->ScreenToReport()));
    SetHeight(RoundPx(FGraphic.Image.height() * FOwner->ScreenToReport()));
}

QRect TPxElmImage::DrawnRect(double s) const
{
    const QImage &picture = FGraphic.Image;
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0) return {};
    const TPxRect box = GetBounds();
    int w, h;
    if (FSaveRatio) {
        // The smaller ratio is the one at which both sides fit. A 100 by 100 picture in a 300 by
        // 100 box has ratios 3 and 1, so k is 1; at s = 2 it is drawn 200 by 200.
        const double k = std::min(box.Width() / double(picture.width()), box.Height() / double(picture.height()));
        w = RoundPx(picture.width() * s * k);
        h = RoundPx(picture.height() * s * k);
    } else {
        w = RoundPx(box.Width() * s);
        h = RoundPx(box.Height() * s);
    }
    // Centres the picture in the box. In the same example the scaled box is 600 wide, so the
    // picture starts (600 - 200) / 2 = 200 pixels from its left edge.
    const int x = RoundPx(box.Left * s) + RoundPx((box.Width() * s - w) / 2);
    const int y = RoundPx(box.Top * s) + RoundPx((box.Height() * s - h) / 2);
    return QRect(x, y, w, h);
}

void TPxElmImage::Draw(QPainter &painter, int left, double zoom, int top)
{
    const QRect target = DrawnRect(Scale(painter, zoom));
    if (target.isEmpty()) return;
    // Enlarged pictures keep their pixels sharp, as a stretched bitmap does; reduced ones are
    // filtered so that thin lines do not vanish.
    painter.setRenderHint(QPainter::SmoothPixmapTransform,
                          target.width() < FGraphic.Image.width() || target.height() < FGraphic.Image.height());
    painter.drawImage(target.translated(left, top), FGraphic.Image);
}

void TPxElmImage::AssignFields(const TReportElement &source)
{
    const auto *image = dynamic_cast<const TPxElmImage *>(&source);
    // A source of another element class has no picture to give, so this element keeps its own
    // picture and flags.
    if (!image) return;
    FGraphic = image->FGraphic;
    FSaveRatio = image->FSaveRatio;
    FAutoSize = image->FAutoSize;
}

// The returned graphic carries the stored bytes unchanged, so a loaded picture is written back
// exactly as it was read.
TPxGraphic TPxElmImage::Decode(const std::string &className, const std::string &data) const
{
    if (className == "TBitmap") {
        QImage image;
        if (!image.loadFromData(reinterpret_cast<const uchar *>(data.data()), static_cast<int>(data.size()), "BMP"))
            throw EPxRepDamagedTemplate("画像要素 " + FName + " のビットマップを読み込めません");
        return TPxGraphic{className, data, std::move(image)};
    }
    if (className == "TJPEGImage") {
        QImage image = DecodeJpeg(data);
        if (image.isNull()) throw EPxRepDamagedTemplate("画像要素 " + FName + " の JPEG 画像を読み込めません");
        return TPxGraphic{className, data, std::move(image)};
    }
    if (className == "TMetafile" || className == "TIcon")
        throw EPxRepDamagedTemplate("画像要素 " + FName + " の画像形式 " + className
                                    + " は読み込めません。ビットマップか JPEG に置き換えてください");
    // Any other class name, including the "Unknown" that WriteTo stores for a graphic without one,
    // becomes the empty placeholder instead of an error.
    return TPxGraphic::Empty();
}

void TPxElmImage::WriteTo(TSerializer &serializer, TStreamWriter &stream) const
{
    WriteElementBag(serializer, stream);
    // ReadFrom tells the two layouts apart by this string: the older one has the picture's class
    // name in the same place.
    stream.WriteString("PS");
    TPropertySerializer &bag = WriteNewBag(serializer, stream);
    bag.SetBool("SaveRatio", FSaveRatio);
    bag.SetBool("AutoSize", FAutoSize);
    bag.SetString("GraphicType", FGraphic.ClassName.empty() ? std::string("Unknown") : FGraphic.ClassName);
    bag.SetBinary("StreamData", FGraphic.Data);
}

bool TPxElmImage::ReadFrom(TSerializer &serializer, TStreamReader &stream)
{
    const TPropertySerializer &base = ReadBagRef(serializer, stream, "TPxElmImage");
    const std::string marker = stream.ReadString();
    if (marker == "PS") {
        const TPropertySerializer &bag = ReadBagRef(serializer, stream, "TPxElmImage");
        // Both references have been read by now and no field has been touched, so a false return
        // leaves the element as it was.
        if (!base.Loaded() || !bag.Loaded()) return false;
        ReadElementBag(base);
        FGraphic = Decode(bag.GetString("GraphicType"), bag.GetBinary("StreamData"));
        FSaveRatio = bag.GetBool("SaveRatio");
        FAutoSize = bag.GetBool("AutoSize");
        return true;
    }
    // The older layout: the picture's class name, then its bytes; flags keep their defaults.
    const std::string data = stream.ReadBlock();
    if (!base.Loaded()) return false;
    ReadElementBag(base);
    FGraphic = Decode(marker, data);
    ApplyAutoSize();
    return true;
}

} // namespace mirume
