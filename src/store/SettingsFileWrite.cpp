/*
 * Saves bytes through QSaveFile and, once a save has failed, probes the folder and the disk for a
 * probable reason. The probe runs after the fact, so its answer is a guess, and the system's own
 * error text is put beside it.
 */
#include "store/SettingsFileWrite.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

namespace {

// Free space below one page of the file system counts as a full disk.
constexpr qint64 kNearlyFull = 4096;

QString likelyCause(const QString& path) {
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("文件夹不存在");
    const QStorageInfo storage(folder.absoluteFilePath());
    if (storage.isValid() && storage.isReadOnly())
        return QStringLiteral("磁盘是只读的");
    if (!folder.isWritable() || (file.exists() && !file.isWritable()))
        return QStringLiteral("文件或文件夹是只读的，没有写入权限");
    if (storage.isValid() && storage.bytesAvailable() < kNearlyFull)
        return QStringLiteral("磁盘已满");
    return QStringLiteral("写入文件时出错");
}

} // namespace

bool writeSettingsFile(const QString& path, const QByteArray& bytes, QString* whyNot) {
    QSaveFile file(path);
    // commit() does the replacing. When an earlier step fails it is skipped, and QSaveFile's
    // destructor discards the temporary file.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) {
        whyNot->clear();
        return true;
    }
    *whyNot = QStringLiteral("无法写入 %1：%2（%3）")
                  .arg(QDir::toNativeSeparators(path), likelyCause(path), file.errorString());
    return false;
}
