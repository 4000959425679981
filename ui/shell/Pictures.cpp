/*
 * Paints vector pictures onto transparent pixmaps. Draw prepares the pixmap and painter and hands
 * the painter to a drawing function. The button pictures go through ThemeOr, which offers the
 * drawing as the fallback for a theme icon, while StartupPicture binds the requested size into its
 * drawing. DrawMagnifier serves both kinds, so it works in fractions of its box; the printer and
 * the stop sign use fixed coordinates in a 32 pixel square.
 */
#include "ui/shell/Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <functional>

namespace gleaner {
namespace {

using Drawing = std::function<void(QPainter&)>;

QPixmap Draw(QSize size, const Drawing& drawing) {
  QPixmap pixmap(size);
  // A new pixmap's contents are undefined, so it is cleared first; whatever the drawing leaves
  // untouched stays see-through.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  drawing(painter);
  return pixmap;
}

// A lens with a handle towards the lower right, in a square of SIDE pixels.
void DrawMagnifier(QPainter& painter, QRectF box) {
  const qreal side = box.width();
  const QRectF lens(box.left() + side * 0.06, box.top() + side * 0.06, side * 0.6, side * 0.6);
  painter.setPen(QPen(QColor(40, 40, 40), side * 0.1, Qt::SolidLine, Qt::RoundCap));
  // Starts 0.22 of the side right and down from the lens centre, about 0.31 along the diagonal,
  // just past the radius of 0.3. The rim is drawn later and reaches out to 0.34, so it covers the
  // joint.
  painter.drawLine(lens.center() + QPointF(side * 0.22, side * 0.22),
                   QPointF(box.right() - side * 0.06, box.bottom() - side * 0.06));
  QRadialGradient glass(lens.center() - QPointF(side * 0.1, side * 0.1), side * 0.35);
  glass.setColorAt(0, QColor(235, 248, 255));
  glass.setColorAt(1, QColor(130, 190, 230));
  painter.setBrush(glass);
  painter.setPen(QPen(QColor(30, 60, 110), side * 0.08));
  painter.drawEllipse(lens);
}

void DrawSearch(QPainter& painter) {
  DrawMagnifier(painter, QRectF(1, 1, kButtonPictureSize - 2, kButtonPictureSize - 2));
}

void DrawPrinter(QPainter& painter) {
  painter.setPen(QPen(QColor(60, 60, 60), 1.5));
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(9, 3, 14, 10));  // paper going in
  painter.setBrush(QColor(170, 170, 175));
  // Painting order makes the depth: the body hides the bottom of the upper sheet (y 12 to 13), and
  // the lower sheet then covers the body from y 19.
  painter.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);  // body
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(8, 19, 16, 10));  // paper coming out
  painter.setPen(QPen(QColor(90, 90, 90), 1));
  for (int y : {22, 25}) painter.drawLine(11, y, 21, y);
  painter.setBrush(QColor(60, 200, 60));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QRectF(24, 14.5, 3, 3));
}

void DrawStop(QPainter& painter) {
  QPolygonF octagon;
  const QPointF centre(16, 16);
  for (int corner = 0; corner < 8; ++corner) {
    // The offset of 22.5 degrees puts corners on both sides of each axis, so the octagon stands on
    // a flat edge instead of a point.
    const double angle = (22.5 + corner * 45.0) * M_PI / 180.0;
    octagon << centre + QPointF(14.5 * std::cos(angle), 14.5 * std::sin(angle));
  }
  painter.setPen(QPen(Qt::white, 1.5));
  painter.setBrush(QColor(200, 20, 20));
  painter.drawPolygon(octagon);
  painter.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::SquareCap));
  // The brush is still red, so this gives a white frame around a red middle, centred on 16 (11.5 +
  // 4.5).
  painter.drawRect(QRectF(11.5, 11.5, 9, 9));
}

// The fallback is drawn on every call, even when the theme has the icon, because fromTheme takes
// it as an argument.
QIcon ThemeOr(const char* themeName, const Drawing& drawing) {
  const QIcon drawn(Draw({kButtonPictureSize, kButtonPictureSize}, drawing));
  return QIcon::fromTheme(QString::fromLatin1(themeName), drawn);
}

void DrawStartup(QPainter& painter, QSize size) {
  const QRectF area(QPointF(0, 0), QSizeF(size));
  QLinearGradient sky(area.topLeft(), area.bottomLeft());
  sky.setColorAt(0, QColor(18, 44, 92));
  sky.setColorAt(1, QColor(46, 110, 170));
  painter.fillRect(area, sky);

  // Faint lines of "text" the magnifier passes over.
  painter.setPen(QPen(QColor(255, 255, 255, 40), 3, Qt::SolidLine, Qt::RoundCap));
  // Gives six lines at any positive height, from 0.2 to 0.8 of it, as the next would fall at 0.92.
  // A height of zero makes the step zero too, but 0 < 0 fails at once, so the loop still ends.
  for (qreal y = area.height() * 0.2; y < area.height() * 0.9; y += area.height() * 0.12)
    painter.drawLine(QPointF(area.width() * 0.05, y), QPointF(area.width() * 0.36, y));

  // The lens is sized by height but the title starts at 0.4 of the width, so they stay apart only
  // when the width is at least 2.25 times the height. At 396 x 153 the lens box ends near 142 and
  // the title starts near 158.
  const qreal side = area.height() * 0.72;
  DrawMagnifier(painter, QRectF(area.width() * 0.08, (area.height() - side) / 2, side, side));

  QFont title(QStringLiteral("DejaVu Serif"));
  title.setPixelSize(static_cast<int>(area.height() * 0.32));
  title.setBold(true);
  painter.setFont(title);
  const QRectF titleBox(area.width() * 0.4, area.height() * 0.14, area.width() * 0.58, area.height() * 0.46);
  // The shadow goes down first, two pixels right and down, so that the gold title covers it.
  painter.setPen(QColor(0, 0, 0, 90));
  painter.drawText(titleBox.translated(2, 2), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Gleaner"));
  painter.setPen(QColor(255, 214, 90));
  painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Gleaner"));

  QFont subtitle(QStringLiteral("DejaVu Sans"));
  subtitle.setPixelSize(static_cast<int>(area.height() * 0.1));
  painter.setFont(subtitle);
  painter.setPen(QColor(220, 235, 250));
  painter.drawText(QRectF(area.width() * 0.4, area.height() * 0.62, area.width() * 0.58, area.height() * 0.2),
                   Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Find text in files"));
}

}  // namespace

QIcon SearchPicture() { return ThemeOr("edit-find", DrawSearch); }
QIcon PrintPicture() { return ThemeOr("document-print", DrawPrinter); }
QIcon StopPicture() { return ThemeOr("process-stop", DrawStop); }

QPixmap StartupPicture(QSize size) {
  return Draw(size, [size](QPainter& painter) { DrawStartup(painter, size); });
}

}  // namespace gleaner
