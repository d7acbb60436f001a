// report/chart/emrchartentity.h — the base of the charts a report page holds: a stored object
// that draws itself into a rectangle of any painter (screen, printer, page image, PDF).
#pragma once

// lower layers
#include "core/serializable.h"

// Qt
#include <QFont>
#include <QRect>

// std
#include <memory>

class QPainter;

namespace mirume {

class TEMRChartEntity : public TSerializable
{
public:
    explicit TEMRChartEntity(TSerializer *serializer);

public: // queries
    const QFont &Font() const { return FFont; }
    // A new entity of the same class (made through the class registry), assigned from this one.
    std::unique_ptr<TEMRChartEntity> Clone() const;

public: // commands
    virtual void SetFont(const QFont &font);
    // The base copies the font; descendants say what else they copy.
    virtual void Assign(const TEMRChartEntity &source);
    // Draws into rect, in the painter's device pixels; zoom scales pens and fonts the way the
    // report page scales its own elements.
    virtual void Draw(QPainter &painter, const QRect &rect, double zoom) const = 0;

public: // the stream's calls: the base writes nothing of its own
    void WriteTo(TSerializer &serializer, TStreamWriter &stream) const override;
    bool ReadFrom(TSerializer &serializer, TStreamReader &stream) override;

private:
    QFont FFont;
};

} // namespace mirume
