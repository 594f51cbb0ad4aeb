#pragma once

#include "ExifThumbnail.h"

#include <QColor>
#include <QSize>
#include <QString>

// Writes an image (format by extension) of the given size, filled with one colour, and returns its
// path.
QString writePhoto(const QString& folder, const QString& name, const QSize& size,
                   const QColor& colour = QColor(200, 40, 40));
// The bytes of a JPEG of the given size filled with one colour.
QByteArray jpegOf(const QSize& size, const QColor& colour);
// Writes a JPEG of `size` in `colour` that carries an EXIF thumbnail of
// `thumbnailSize` in `thumbnailColour`; `block` gives the EXIF block's byte
// order and damage. Returns its path.
QString writePhotoWithThumbnail(const QString& folder, const QString& name, const QSize& size,
                                const QSize& thumbnailSize, ExifThumbnailBlock block = {},
                                const QColor& colour = Qt::red,
                                const QColor& thumbnailColour = Qt::blue);
void writeText(const QString& folder, const QString& name, const QByteArray& bytes);
