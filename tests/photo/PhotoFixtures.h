#pragma once

#include <QColor>
#include <QSize>
#include <QString>

// Writes an image (format by extension) of the given size, filled with one colour, and returns its
// path.
QString writePhoto(const QString& folder, const QString& name, const QSize& size,
                   const QColor& colour = QColor(200, 40, 40));
void writeText(const QString& folder, const QString& name, const QByteArray& bytes);
