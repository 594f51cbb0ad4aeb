/*
 * Two commands that scan a folder and print tab-separated rows followed by a TOTAL line. Both
 * check their arguments and the folder first, then open the shop's database through openData,
 * because prices depend on the customer. runScan feeds each file the walk reports into an
 * AreaScanList with the recognition settings and default type, while runBusinessScan hands the
 * folder, price entries and rules to a BusinessScanList. Wrong arguments or a missing folder give
 * exit code 2, a database that cannot be used gives 1.
 */
#include "Commands.h"
#include "ShopData.h"

#include "customers/Customer.h"
#include "pricing/PriceRepository.h"
#include "scan/AreaScan.h"
#include "scan/BusinessScan.h"
#include "store/Database.h"
#include "store/DataStore.h"
#include "store/TextNumber.h"

#include <QFileInfo>

#include <algorithm>

namespace {

struct ScanOptions {
    QString folder;
    bool subfolders = false;
    ScanMerge merge = ScanMerge::None;
    int level = 1;
    // Without --customer the prices are those found for the walk-in customer.
    QString customer = walkInCustomer();
    QString type;
    QString dataDir;
};

// Takes "--name VALUE" from the arguments; false when the value is missing.
bool takeValue(QStringList* args, const QString& name, QString* value) {
    const qsizetype at = args->indexOf(name);
    // An absent option is no error and leaves *value alone, so the defaults set by the caller
    // hold: without --merge, runScan keeps "none".
    if (at < 0)
        return true;
    if (at + 1 >= args->size())
        return false;
    *value = args->at(at + 1);
    // Name and value both leave the list, so that the callers can require exactly one remaining
    // word, the folder.
    args->remove(at, 2);
    return true;
}

// The shop's database, when the data folder has one.
std::optional<DataFolderFiles> openData(const QString& folderOption, Database* db, ToolIo io) {
    // The caller owns the Database and goes on using it after this returns. Both ways of failing
    // have already written their reason, so a caller needs only to return 1.
    std::optional<DataFolderFiles> files = existingShop(folderOption, io);
    if (!files)
        return std::nullopt;
    try {
        DataStore::open(*db, *files);
        return files;
    } catch (const DbError& e) {
        io.err << DataStore::connectionFailedText() << '\n' << e.text() << '\n';
        return std::nullopt;
    }
}

QString join(const QStringList& cells) {
    return cells.join(u'\t');
}

} // namespace

int runScan(QStringList args, ToolIo io) {
    const QString usage = QStringLiteral(
        "usage: pavotool scan FOLDER [--subfolders] [--merge none|folder|all] [--level N] "
        "[--customer NAME] [--type NAME] [--data-dir DIR]\n");
    ScanOptions o;
    QString merge = QStringLiteral("none"), level = QStringLiteral("1");
    // Taken out before the count below, or the flag would be mistaken for a second folder.
    // removeAll also accepts a flag given twice.
    o.subfolders = args.removeAll(QStringLiteral("--subfolders")) > 0;
    if (!takeValue(&args, QStringLiteral("--merge"), &merge) ||
        !takeValue(&args, QStringLiteral("--level"), &level) ||
        !takeValue(&args, QStringLiteral("--customer"), &o.customer) ||
        !takeValue(&args, QStringLiteral("--type"), &o.type) ||
        !takeValue(&args, QStringLiteral("--data-dir"), &o.dataDir) || args.size() != 1) {
        io.err << usage;
        return 2;
    }
    bool levelOk = false;
    o.level = level.toInt(&levelOk);
    // An unknown merge word clears levelOk as well, so the one check below covers both options:
    // "--merge x --level 1" ends in the usage text although the level itself is fine.
    if (merge == QLatin1String("folder"))
        o.merge = ScanMerge::SameFolder;
    else if (merge == QLatin1String("all"))
        o.merge = ScanMerge::All;
    else if (merge != QLatin1String("none"))
        levelOk = false;
    // Level 0 is accepted; a negative or non-numeric level is not.
    if (!levelOk || o.level < 0) {
        io.err << usage;
        return 2;
    }
    o.folder = args.first();
    if (!QFileInfo(o.folder).isDir()) {
        io.err << "no such folder: " << o.folder << '\n';
        return 2;
    }

    Database db;
    const std::optional<DataFolderFiles> files = openData(o.dataDir, &db, io);
    if (!files)
        return 1;
    // The types offered to the scan are the materials of the price owner that ownerFor finds for
    // this customer.
    PriceRepository prices(db);
    ScanDefaults defaults;
    for (const MaterialPrice& m : prices.materials(prices.ownerFor(o.customer)))
        defaults.types.append(ScanType{m.material, m.special});
    defaults.merge = o.merge;
    // Without --type the first material gives both the default type and its price. With no
    // materials at all, the type stays empty and the price is 0.
    QString priceText = defaults.types.isEmpty() ? QStringLiteral("0") : defaults.types[0].price;
    defaults.type = defaults.types.isEmpty() ? QString() : defaults.types[0].name;
    if (!o.type.isEmpty()) {
        // Lines named after a type are priced as that type, or not made.
        const auto given = std::find_if(defaults.types.cbegin(), defaults.types.cend(),
                                        [&o](const ScanType& t) { return t.name == o.type; });
        // An unknown type stops the command before any file is scanned, so no rows are printed
        // with another type's price.
        if (given == defaults.types.cend()) {
            io.err << "没有名为“" << o.type << "”的加工类型。\n";
            return 1;
        }
        defaults.type = given->name;
        priceText = given->price;
    }
    defaults.price = TextNumber::leadingDouble(priceText);

    // Read once before the walk, so every file is judged by the same settings.
    const ScanRecognition recognition = ReadScanRecognition(*files);
    AreaScanList list;
    ScanFolderWalk(o.folder, o.subfolders).ScanFolder([&](const ScannedFile& file) {
        ApplyScannedFile(list, file, recognition, defaults);
    });
    // These steps wait until the walk has added its last row: the totals have to cover the whole
    // list, and the rows are printed below in their sorted order.
    list.sortByLevel();
    list.RecalcScanTotals();
    list.ApplyRemarkLevel(o.level);
    for (const ScanRow& r : list.rows())
        io.out << join({r.type, r.length, r.width, r.price, r.quantity, r.area, r.money, r.remark})
               << '\n';
    // The TOTAL line has four cells against eight in a row, so its columns do not line up: the
    // quantity is the second cell here but the fifth in a row. A script must tell the two apart by
    // the first cell.
    const ScanTotals& t = list.totals();
    io.out << join({QStringLiteral("TOTAL"), t.quantityText(), t.areaText(), t.moneyText()})
           << '\n';
    return 0;
}

int runBusinessScan(QStringList args, ToolIo io) {
    const QString usage =
        QStringLiteral("usage: pavotool business-scan FOLDER [--customer NAME] [--data-dir DIR]\n");
    QString customer = walkInCustomer(), dataDir;
    if (!takeValue(&args, QStringLiteral("--customer"), &customer) ||
        !takeValue(&args, QStringLiteral("--data-dir"), &dataDir) || args.size() != 1) {
        io.err << usage;
        return 2;
    }
    const QString folder = args.first();
    if (!QFileInfo(folder).isDir()) {
        io.err << "no such folder: " << folder << '\n';
        return 2;
    }
    Database db;
    const std::optional<DataFolderFiles> files = openData(dataDir, &db, io);
    if (!files)
        return 1;
    // The entries come from the database for the customer's price owner, whereas the settings and
    // rules passed to the scan below come from the data folder's files.
    const QList<BusinessEntry> entries =
        LoadBusinessList(db, PriceRepository(db).ownerFor(customer));
    BusinessScanList list;
    list.scan(folder, BusinessScanSettingsFile::read(*files), entries,
              LoadBusinessRules(files->businessRuleFile()));
    for (const BusinessScanRow& r : list.rows())
        io.out << join({r.category, r.name, r.unit, r.price, r.quantity, r.subtotal, r.remark})
               << '\n';
    // Three cells against seven in a row: label, quantity and money. The quantity is a number here
    // and is turned into text first.
    io.out << join({QStringLiteral("TOTAL"), QString::number(list.totalQuantity()),
                    list.totalMoneyText()})
           << '\n';
    return 0;
}
