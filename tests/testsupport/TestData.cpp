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

DamagedShop::DamagedShop() {
    {
        Database db;
        DataStore::open(db, folder.files());
        db.inTransaction([&] {
            for (int i = 0; i < 400; ++i)
                db.exec("insert into custominfo(kh,dz) values(?,?)",
                        {QStringLiteral("客户%1").arg(i), QString(200, QChar(u'路'))});
        });
    }
    // The customers fill the last part of the file; one page there becomes junk.
    QByteArray bytes = folder.readFile("mydb.mdb");
    const qsizetype page = 4096;
    const qsizetype at = (bytes.size() / page - 3) * page;
    bytes.replace(at, page, QByteArray(page, '\xA5'));
    folder.writeFile("mydb.mdb", bytes);
}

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
