#pragma once

#include "scan/ImageMeasurement.h"

#include <QString>

// measureImageFileAt() for a path as Qt holds it.
ImageMeasurement MeasureImageFile(const QString& path);
