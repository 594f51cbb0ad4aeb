/*
 * Decides by extension alone which names count as images, and lists a folder's images on that
 * basis. ListPhotoFiles keeps each name with a nonzero code, so an extension added to the table
 * also appears in the listing.
 */
#include "photo/ImageTypeFromExtension.h"

#include <QDir>
#include <QHash>

#include <algorithm>

int ImageTypeFromExtension(const QString& name) {
    static const QHash<QString, int> codes{
        {"bmp", 1},  {"gif", 2},  {"jpg", 3},  {"jpeg", 3}, {"png", 4},  {"ico", 5},
        {"tif", 6},  {"tiff", 6}, {"tga", 7},  {"pcx", 8},  {"wbmp", 9}, {"wmf", 10},
        {"emf", 10}, {"j2k", 11}, {"jp2", 11}, {"j2c", 12}, {"jpc", 12}, {"pgx", 13},
        {"pnm", 14}, {"pgm", 14}, {"ppm", 14}, {"ras", 15},
    };
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return 0;
    // "a.b.JPG" gives "jpg" and so 3; a name ending in a dot has an empty extension and gives 0.
    return codes.value(name.mid(dot + 1).toLower(), 0);
}

QList<PhotoFile> ListPhotoFiles(const QString& folder) {
    QList<PhotoFile> files;
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QString& fileName : names) {
        if (ImageTypeFromExtension(fileName) != 0)
            files.append(PhotoFile{fileName.toLower(), fileName});
    }
    std::sort(files.begin(), files.end(), [](const PhotoFile& a, const PhotoFile& b) {
        // Comparing UTF-8 bytes orders by code point, whatever the locale.
        return a.name.toUtf8() < b.name.toUtf8();
    });
    return files;
}
