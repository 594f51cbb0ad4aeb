/*
 * Encodes a Qt path to 8-bit form before measuring the file.
 */
#include "scan/MeasureImageFile.h"

#include <QFile>

ImageMeasurement MeasureImageFile(const QString& path) {
    return measureImageFileAt(QFile::encodeName(path).toStdString());
}
