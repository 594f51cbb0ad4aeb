/*
 * Writes a customer's account statement as a PDF and prints the closing balances. The options are
 * taken one by one and the dates parsed before existingShop looks for the database. The statement
 * is read completely while the database is open, and only then painted by printStatementOn. Wrong
 * arguments, including a period that ends before it starts, give exit code 2; an unknown customer,
 * a database error or a failed write gives 1.
 */
#include "Commands.h"
#include "ShopData.h"

#include "app/DataFolder.h"
#include "customers/CustomerRepository.h"
#include "customers/Statement.h"
#include "customers/StatementPrint.h"
#include "store/Database.h"
#include "store/DataStore.h"
#include "store/TextNumber.h"

#include <QCoreApplication>
#include <QPdfWriter>

namespace {

const char* const kUsage = "usage: pavotool statement [--data-dir DIR] --customer NAME "
                           "[--from YYYY-MM-DD] [--to YYYY-MM-DD] --pdf FILE\n";

// An empty text succeeds and leaves the day unset, which keeps that end of the period open. A date
// that does not exist, such as 2023-02-30, gives false.
bool readDay(const QString& text, std::optional<QDate>* day) {
    if (text.isEmpty())
        return true;
    const QDate parsed = QDate::fromString(text, Qt::ISODate);
    if (!parsed.isValid())
        return false;
    *day = parsed;
    return true;
}

} // namespace

int runStatement(QStringList arguments, ToolIo io) {
    // The five calls below share this text, so one check after them covers a missing value in any
    // of them.
    QString error;
    const QString folderOption = DataFolder::takeOption(&arguments, &error);
    const QString customer = DataFolder::takeValue(&arguments, QStringLiteral("--customer"),
                                                   QStringLiteral("a customer name"), &error);
    const QString fromText = DataFolder::takeValue(&arguments, QStringLiteral("--from"),
                                                   QStringLiteral("a date"), &error);
    const QString toText =
        DataFolder::takeValue(&arguments, QStringLiteral("--to"), QStringLiteral("a date"), &error);
    const QString pdf = DataFolder::takeValue(&arguments, QStringLiteral("--pdf"),
                                              QStringLiteral("a file"), &error);
    std::optional<QDate> from;
    std::optional<QDate> to;
    if (!error.isEmpty() || customer.isEmpty() || pdf.isEmpty() || !arguments.isEmpty() ||
        !readDay(fromText, &from) || !readDay(toText, &to)) {
        // A misused option adds its own message above the usage text; a forgotten --customer or
        // --pdf brings the usage text alone.
        if (!error.isEmpty())
            io.err << error << '\n';
        io.err << kUsage;
        return 2;
    }
    // Compared only when both ends are given. Equal dates pass and make a period of one day.
    if (from && to && *from > *to) {
        io.err << "对账单的开始日期晚于结束日期。\n";
        return 2;
    }
    const std::optional<DataFolderFiles> files = existingShop(folderOption, io);
    if (!files)
        return 1;
    // Declared outside the try block because the database is closed at the block's end, while the
    // statement is still needed for printing.
    Statement statement;
    try {
        Database db;
        DataStore::open(db, *files);
        // Asked before reading, so that a mistyped name gives an error and not a PDF.
        if (!CustomerRepository(db).exists(customer)) {
            io.err << "没有名为“" << customer << "”的客户。\n";
            return 1;
        }
        statement = ReadStatement(db, customer, from, to, QDate::currentDate());
    } catch (const DbError& e) {
        io.err << DataStore::connectionFailedText() << '\n' << e.text() << '\n';
        return 1;
    }

    QPdfWriter writer(pdf);
    writer.setResolution(300);
    writer.setTitle(QStringLiteral("客户对账单 %1").arg(customer));
    writer.setCreator(QCoreApplication::applicationName());
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (!printStatementOn(writer, statement)) {
        io.err << "pavotool statement: cannot write " << pdf << '\n';
        return 1;
    }
    using TextNumber::money;
    // Reached only after the PDF was written: the file's path comes first, then the closing
    // deposit, the closing debt and the number of lines.
    io.out << pdf << '\n'
           << "期末预存款余额 " << money(statement.closingDeposit) << "，期末欠款 "
           << money(statement.closingDebt) << "，" << statement.lines.size() << " 笔\n";
    return 0;
}
