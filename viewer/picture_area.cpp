#include "viewer/picture_area.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

namespace viewer {

PictureArea::PictureArea(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QSize PictureArea::ReducedBound()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return (screen != nullptr ? screen->size() : QSize(1920, 1200)) * 2;
}

void PictureArea::SetPicture(const viewer::Picture &picture, QSize natural)
{
    // Premultiplied alpha is the format QPainter draws without converting.
    m_picture = picture.Image().hasAlphaChannel()
        ? viewer::Picture(picture.Image().convertToFormat(QImage::Format_ARGB32_Premultiplied))
        : picture;
    m_natural = natural.isValid() && !picture.IsNull() ? natural : picture.Size();
    m_reduced = QImage();
    m_scaled = QImage();
    update();
}

void PictureArea::SetStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void PictureArea::SetProportional(bool proportional)
{
    m_proportional = proportional;
    update();
}

QRect PictureArea::PictureRect() const
{
    if (m_picture.IsNull())
        return {};
    if (!m_stretch)
        return QRect(QPoint(0, 0), m_natural);
    if (!m_proportional)
        return rect();
    QSize size = m_natural.scaled(this->size(), Qt::KeepAspectRatio);
    size = size.expandedTo(QSize(1, 1));
    return QRect(QPoint(0, 0), size);
}

const QImage &PictureArea::ScaledTo(const QSize &size)
{
    if (m_scaled.size() == size)
        return m_scaled;
    // Planes are reduced from their means first (no RGB of the whole picture
    // is made) to cover twice the area, so that smooth scaling still does the
    // last halving: fitted so, a photo looks as one fitted from its RGB does
    // (reduced to the area itself it differed by 2.2 levels on average).
    if (m_picture.Planar()) {
        if (m_reduced.isNull() || size.width() > m_reduced.width()
            || size.height() > m_reduced.height())
            m_reduced = m_picture.ReducedToCover(size * 2);
        m_scaled = m_reduced.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return m_scaled;
    }
    const QImage &picture = m_picture.Image();
    // The first fitting scales straight from the picture: one pass over it.
    // Only when the size changes again (the user drags the window's edge) is a
    // copy reduced to the screen's bound kept, so later fittings stay quick.
    if (m_scaled.isNull()) {
        m_scaled = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return m_scaled;
    }
    if (m_reduced.isNull()) {
        const QSize bound = ReducedBound();
        m_reduced = picture.width() > bound.width() || picture.height() > bound.height()
            ? picture.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : picture;
    }
    const QImage &source = size.width() <= m_reduced.width() && size.height() <= m_reduced.height()
        ? m_reduced
        : picture;
    m_scaled = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return m_scaled;
}

void PictureArea::paintEvent(QPaintEvent *event)
{
    if (m_picture.IsNull())
        return;
    QPainter painter(this);
    const QRect target = PictureRect();
    if (target.size() == m_picture.Size()) {
        // Natural size: only the exposed part of a possibly huge picture,
        // planes turned into RGB for that part alone.
        const QRect part = event->rect() & target;
        if (m_picture.Planar())
            painter.drawImage(part.topLeft(), m_picture.Part(part));
        else
            painter.drawImage(part.topLeft(), m_picture.Image(), part);
        return;
    }
    const QImage &scaled = ScaledTo(target.size());
    const QRect part = event->rect() & target;
    painter.drawImage(part.topLeft(), scaled, part.translated(-target.topLeft()));
}

} // namespace viewer
