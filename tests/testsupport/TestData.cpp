#include "TestData.h"

#include <QFile>
#include <QWidget>

TempDataFolder::TempDataFolder() = default;

void TempDataFolder::writeFile(const QString& name, const QByteArray& bytes) const {
    QFile file(m_dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QByteArray TempDataFolder::readFile(const QString& name) const {
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

FreshDatabase::FreshDatabase() { upgradeMessages = DataStore::open(db, folder.files()); }

QWidget* findByCtrlId(QWidget* root, int id) {
    if (!root)
        return nullptr;
    if (root->property("ctrlId").toInt() == id)
        return root;
    const auto children = root->findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (w->property("ctrlId").isValid() && w->property("ctrlId").toInt() == id)
            return w;
    }
    return nullptr;
}
