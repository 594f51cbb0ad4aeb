/*
 * Prints one stored order as a PDF receipt. The options are parsed first, then existingShop checks
 * that there is a database, and the order with its lines is read into a StoredReceiptValues. Only
 * after that is the PDF writer set up and handed to printReceiptOn, so a missing order or a
 * database error ends the command before the output file is touched. Wrong arguments give exit
 * code 2, later failures 1.
 */
#include "Commands.h"
#include "ShopData.h"

#include "app/DataFolder.h"
#include "order/OrderMath.h"
#include "order/OrderReceipt.h"
#include "order/OrderRepository.h"
#include "print/ReceiptDocument.h"
#include "reports/OrderHistory.h"
#include "store/Database.h"
#include "store/DataStore.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPdfWriter>

namespace {

const char* const kUsage =
    "usage: pavotool receipt [--data-dir DIR] --order DH --pdf FILE [--dpi N]\n";

struct ReceiptOptions {
    QString order;
    QString pdf;
    int dpi = 203;
};

// An absent option counts as success and leaves *value as it was; only a name standing last, with
// nothing after it, gives false.
bool takeValue(QStringList* arguments, const QString& name, QString* value) {
    const qsizetype i = arguments->indexOf(name);
    if (i < 0)
        return true;
    if (i + 1 >= arguments->size())
        return false;
    *value = arguments->at(i + 1);
    // Both words go, so that parseOptions can treat a non-empty remainder as an unknown or
    // repeated option.
    arguments->remove(i, 2);
    return true;
}

bool parseOptions(QStringList arguments, ReceiptOptions* options) {
    QString dpi;
    if (!takeValue(&arguments, QStringLiteral("--order"), &options->order) ||
        !takeValue(&arguments, QStringLiteral("--pdf"), &options->pdf) ||
        !takeValue(&arguments, QStringLiteral("--dpi"), &dpi) || !arguments.isEmpty())
        return false;
    // Without --dpi the 203 from ReceiptOptions stands. A given value must be a whole number from
    // 72 to 2400: 71 and "abc" both lead to the usage text.
    if (!dpi.isEmpty()) {
        bool ok = false;
        options->dpi = dpi.toInt(&ok);
        if (!ok || options->dpi < 72 || options->dpi > 2400)
            return false;
    }
    return !options->order.isEmpty() && !options->pdf.isEmpty();
}

// The values the order history hands to a reprint, from the stored order:
// the time as its order list shows it, so that both print it alike.
StoredReceiptValues storedValues(const StoredOrder& order, const QList<OrderLine>& lines) {
    // Quantity and area are summed from the lines here, while amount, discount and cash are taken
    // as stored with the order.
    const OrderMath::Totals totals = OrderMath::totals(lines);
    StoredReceiptValues v;
    v.orderNumber = order.number;
    v.customerName = order.customer;
    v.phone = order.telephone;
    v.time = shownTime(order.time);
    v.amount = order.total;
    v.remark = order.remark;
    v.discount = order.discount;
    v.cash = order.cash;
    v.totalQuantity = totals.quantity;
    v.totalArea = totals.area;
    v.lines = lines;
    return v;
}

} // namespace

int runReceipt(QStringList arguments, ToolIo io) {
    QString error;
    const QString folderOption = DataFolder::takeOption(&arguments, &error);
    ReceiptOptions options;
    if (!error.isEmpty() || !parseOptions(arguments, &options)) {
        io.err << kUsage;
        return 2;
    }
    const std::optional<DataFolderFiles> files = existingShop(folderOption, io);
    if (!files)
        return 1;
    Database db;
    StoredReceiptValues values;
    try {
        DataStore::open(db, *files);
        OrderRepository orders(db);
        const std::optional<StoredOrder> order = orders.loadByNumber(options.order);
        if (!order) {
            io.err << "pavotool receipt: no stored order " << options.order << '\n';
            return 1;
        }
        values = storedValues(*order, orders.lines(order->number));
    } catch (const DbError& e) {
        io.err << DataStore::connectionFailedText() << '\n' << e.text() << '\n';
        return 1;
    }

    // The paper's own edges: the layout's margins are the only border.
    QPdfWriter writer(options.pdf);
    // Resolution and margins must be set before printReceiptOn starts to paint on the writer.
    writer.setResolution(options.dpi);
    writer.setTitle(QCoreApplication::applicationName());
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (!printReceiptOn(writer, *files, storedReceiptTexts(values))) {
        io.err << "pavotool receipt: cannot write " << options.pdf << '\n';
        return 1;
    }
    io.out << options.pdf << '\n';
    return 0;
}
