// report/layout/pxelmimage.h — a picture stretched into its box, optionally keeping its
// aspect ratio. Pictures are stored in their own file format: BMP ("TBitmap") or JPEG
// ("TJPEGImage").
#pragma once

// own
#include "report/layout/reportelement.h"

// Qt
#include <QImage>

// std
#include <string>

namespace mirume {

// A picture as stored (class name and file bytes) and as decoded.
struct TPxGraphic
{
    std::string ClassName;   // "TBitmap" or "TJPEGImage"
    std::string Data;        // the picture file
    QImage Image;

    static TPxGraphic FromImage(const QImage &image);   // kept as BMP
    // The placeholders of a new element and of an element whose picture was removed.
    static TPxGraphic Placeholder();   // "SDUMIMAGE"
    static TPxGraphic Empty();         // "SEMPTYIMAGE"
};

class TPxElmImage : public TReportElement
{
public:
    explicit TPxElmImage(TSerializer *serializer);

public: // queries
    std::string ClassName() const override { return "TPxElmImage"; }
    const TPxGraphic &Graphic() const noexcept { return FGraphic; }
    bool SaveRatio() const noexcept { return FSaveRatio; }
    bool AutoSize() const noexcept { return FAutoSize; }
    // Where the picture lands on a device of the given scale (device pixels per report unit
    // times zoom), offsets excluded; empty when nothing is drawn.
    QRect DrawnRect(double scale) const;

public: // commands
    void SetGraphic(const QImage &image);
    // A JPEG file, kept as it is; bytes libjpeg cannot read throw Exception and leave the
    // picture unchanged.
    void SetJpeg(const std::string &bytes);
    // No picture: the empty placeholder.
    void ClearGraphic();
    void SetSaveRatio(bool saveRatio) { FSaveRatio = saveRatio; }
    void SetAutoSize(bool autoSize);
    void Draw(QPainter &painter, int left, double zoom, int top) override;

public: // the stream's calls
    void WriteTo(TSerializer &serializer, TStreamWriter &stream) const override;
    bool ReadFrom(TSerializer &serializer, TStreamReader &stream) override;

protected:
    void AssignFields(const TReportElement &source) override;
    void InitInOwner() override;

private:
    void Replace(TPxGraphic graphic);
    void ApplyAutoSize();
    // The picture of a stored class name and bytes; a kind this program cannot read throws
    // naming the element.
    TPxGraphic Decode(const std::string &className, const std::string &data) const;

    TPxGraphic FGraphic;
    bool FSaveRatio = false;
    bool FAutoSize = false;
};

} // namespace mirume
