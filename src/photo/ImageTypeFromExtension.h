#pragma once

#include <QList>
#include <QString>

// The image format code of a file name, from its extension compared without
// regard to case; 0 when the name is not an image we show.
int ImageTypeFromExtension(const QString& name);

// One photo of a folder: the lower-case name the operator sees and the name
// on disk, which a case-sensitive file system needs to open it.
struct PhotoFile {
    QString name;
    QString fileName;
};

// The photos of a folder (files only, known image types), by their
// lower-case names in ascending order.
QList<PhotoFile> ListPhotoFiles(const QString& folder);
