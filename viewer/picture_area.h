// The picture area of the viewer: draws its picture at the top left, either
// at natural size or, when stretched and proportional, scaled into the area
// with its aspect ratio kept.
#pragma once

#include "viewer/picture.h"

#include <QImage>
#include <QWidget>

namespace viewer {

class PictureArea : public QWidget
{
public:
    explicit PictureArea(QWidget *parent = nullptr);

    // `natural` is the picture's own size when `picture` was decoded at a
    // reduced scale for fitting; by default the picture's size.
    void SetPicture(const viewer::Picture &picture, QSize natural = {});
    const viewer::Picture &Picture() const { return m_picture; }
    QSize NaturalSize() const { return m_natural; }
    // Only good for fitting into the area: decoded smaller than its own size.
    bool Reduced() const { return m_picture.Size() != m_natural; }

    // The size a fitted picture is reduced to at most before it is scaled to
    // the area: twice the screen's, so any window on it is covered.
    static QSize ReducedBound();

    bool Stretch() const { return m_stretch; }
    void SetStretch(bool stretch);
    bool Proportional() const { return m_proportional; }
    void SetProportional(bool proportional);

    // Where the picture is drawn inside the area now (for tests and painting).
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QImage &ScaledTo(const QSize &size);

    viewer::Picture m_picture;
    QSize m_natural {0, 0};
    // A screen-sized copy of a large picture, so that fitting to a changing
    // window scales a few megapixels, not the whole picture, on each resize;
    // for planes, their reduction that covers the area, made at the first
    // fitting.
    QImage m_reduced;
    QImage m_scaled; // the last size drawn in stretched mode
    bool m_stretch = false;
    bool m_proportional = false;
};

} // namespace viewer
