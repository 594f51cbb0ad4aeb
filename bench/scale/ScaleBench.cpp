// Times the code paths the screens use on a large shop database, each beside
// its floor: the bare SQL that returns the same result on the same file.
//
//   pavo_scale_bench DATA_DIR [REPEATS] [--database URL]
//
// The database is DATA_DIR's own file, or the one on a PostgreSQL server that
// URL names. It is written to (orders saved, price rows added and removed
// again): run it on a copy of the generated shop.
//
// PAVO_BENCH_RESULTS=FILE writes each item's median and floor to FILE;
// PAVO_BENCH_BESIDE=FILE (such a file from a run on the other engine) adds
// its medians to the table, with the ratio of this run's to them.

#include "Floor.h"

#include "app/COrderEntryDlg.h"
#include "app/FreedMemory.h"
#include "app/LocalTimeZone.h"
#include "customers/CCustomerDlg.h"
#include "customers/CDepositDlg.h"
#include "customers/Customer.h"
#include "customers/CustomerRepository.h"
#include "order/CashierPanel.h"
#include "order/OrderFlow.h"
#include "order/OrderScreen.h"
#include "pricing/PriceRepository.h"
#include "reports/CDebtStatDlg.h"
#include "reports/CHistoryQueryDlg.h"
#include "reports/CSalesStatDlg.h"
#include "reports/OrderHistory.h"
#include "reports/SpreadsheetExport.h"
#include "store/Database.h"
#include "store/DataStore.h"
#include "store/PasswordHash.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/CommandTable.h"
#include "ui/Prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Keeps the run unattended: questions are answered with yes and the file choosers return no name.
// Messages go to stderr, so they do not end up inside the table on stdout.
class QuietPrompter : public Prompter {
public:
    void inform(QWidget*, const QString& caption, const QString& text, bool) override {
        std::fprintf(stderr, "message: %s %s\n", qPrintable(caption), qPrintable(text));
    }
    bool ask(QWidget*, const QString&, const QString&, Answer) override { return true; }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString folderName(QWidget*, const QString&, const QString&) override { return {}; }
};

// Every call a second later: each saved order gets a number of its own, past
// every order already stored (earlier runs on the same copy included).
class SteppingClock : public Clock {
public:
    // The first now() returns start plus one second. Reading the time changes the clock, which is
    // why m_moment is mutable.
    explicit SteppingClock(const QDateTime& start) : m_moment(start) {}
    QDateTime now() const override { return m_moment = m_moment.addSecs(1); }

private:
    mutable QDateTime m_moment;
};

// Takes a copy, so that sorting leaves the caller's samples alone. Needs at least one sample. Five
// samples give the third smallest; four give the larger of the two in the middle.
double medianMs(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

double timeMs(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// One row of the table: program is the application's own path and floor the bare SQL beside it.
// When between is set, it runs after the program and again after the floor, so it must cope with
// finding nothing to clean up.
struct Item {
    QString name;
    double targetMs;
    std::function<void()> program;
    std::function<void()> floor;
    std::function<void()> between; // untimed clean-up after each run
};

// This is the highest memory use since the process began, so it can only rise. Linux gives it in
// KiB, and the division turns it into MiB.
long peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

QString fixed(double v, int decimals = 1) {
    return QString::number(v, 'f', decimals);
}

// The benchmark's own lookup of the location and each Program go through here, so they settle on
// the same database.
DataFolderFiles filesOf(const QString& folder, const QString& databaseUrl) {
    DataFolderFiles files(folder);
    files.setDatabaseUrl(databaseUrl);
    return files;
}

// The running program: the real main window on the data folder, logged in.
struct Program {
    Program(const QString& folder, const QString& databaseUrl, const QDateTime& start)
        : files(filesOf(folder, databaseUrl)), clock(start), context(files, db, prompter, clock) {
        // Replaces the modal loop, which would wait for a user. The fields are filled in, the
        // dialog is accepted and its result is returned at once.
        context.runModal = [](QDialog& dialog) {
            // The login is the only dialog the start opens: answer it.
            const auto widgets = dialog.findChildren<QWidget*>();
            for (QWidget* w : widgets) {
                // A widget without the property reads as 0 and matches neither id. The cast tests
                // the kind of widget as well as the id.
                const int id = w->property("ctrlId").toInt();
                if (auto* box = qobject_cast<QComboBox*>(w); box && id == 1011)
                    box->setEditText(QStringLiteral("管理员"));
                if (auto* edit = qobject_cast<QLineEdit*>(w); edit && id == 1010)
                    edit->setText(QStringLiteral("835"));
            }
            dialog.accept();
            return dialog.result();
        };
    }
    // The window stays in the Program whether or not it reached the running state, so callers must
    // check the result before using it.
    bool start() {
        window = std::make_unique<COrderEntryDlg>(context);
        return window->initialise() == COrderEntryDlg::Start::Running;
    }

    // The order of these members matters: context is built from the four before it and the window
    // from context. Destruction runs the other way, so the window goes first and the database
    // after it.
    DataFolderFiles files;
    Database db;
    QuietPrompter prompter;
    SteppingClock clock;
    AppContext context;
    std::unique_ptr<COrderEntryDlg> window;
};

// The history list fills from the background: the screen is done once the
// last order has arrived.
void waitUntilLoaded(CHistoryQueryDlg& dialog) {
    // WaitForMoreEvents sleeps until something arrives instead of spinning. A dialog that has
    // already loaded returns at once.
    while (dialog.isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

// Sets up one running Program and a separate floor connection, picks its customers and month from
// the stored data, then times the items one after another in the same process. Orders saved by one
// item stay in the database for the items after it.
int main(int argc, char* argv[]) {
    // Qt picks its platform plugin when QApplication is constructed, so this has to come first. A
    // platform set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does at its start.
    pinLocalTimeZone();
    keepFreedMemoryForReuse();
    QApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    QString databaseUrl;
    // Option and value are taken out together, so that the positions of DATA_DIR and REPEATS do
    // not depend on where the option stood.
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--database"));
        at >= 0 && at + 1 < arguments.size()) {
        databaseUrl = arguments.at(at + 1);
        arguments.remove(at, 2);
    }
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: pavo_scale_bench DATA_DIR [REPEATS] [--database URL]\n");
        return 2;
    }
    const QString folder = arguments.at(0);
    // At least one measured run is made, because medianMs() needs a sample. A REPEATS that is not
    // a number reads as 0 and becomes 1.
    const int repeats = arguments.size() > 1 ? std::max(1, arguments.at(1).toInt()) : 5;
    const DatabaseLocation location = DataStore::location(filesOf(folder, databaseUrl));

    // Saved orders go after the newest one stored, a day later.
    const QDateTime clockStart = [&] {
        // A newest order of 2024-05-31 18:20:00 starts the clock at 2024-06-01 18:20:00. With no
        // readable time the fixed start below is used. The connection opened here is closed again
        // at the end of this statement, before the program opens its own.
        const QDateTime newest = QDateTime::fromString(
            FloorDb::open(location)->text("select max(sj) from lsdj").left(19),
            QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return newest.isValid() ? newest.addDays(1) : QDateTime(QDate(2030, 1, 1), QTime(9, 0));
    }();
    Program program(folder, databaseUrl, clockStart);
    if (!program.start()) {
        std::fprintf(stderr, "the main window did not start\n");
        return 1;
    }
    // Read before any item runs: the peak cannot fall again, so a later reading would include
    // their memory.
    const long rssAfterStart = peakRssMb();
    // The floors have a connection of their own, so their begin and commit do not touch a
    // transaction of the program's.
    const std::unique_ptr<FloorDb> floor = FloorDb::open(location);
    Database& db = program.db;
    // The floor's own SQL where the engines' dialects differ: the server
    // reads text as a number with a plain cast, rounds only exact numbers,
    // names every subquery and matches letters in either case with ilike.
    const bool onServer = location.isServer();
    // Both texts of a pair must return the same result and take the same values, or the floors of
    // the two engines cannot be compared.
    const auto dialect = [onServer](const char* onFile, const char* onTheServer) {
        return onServer ? onTheServer : onFile;
    };
    OrderScreen* screen = program.window->orderScreen();

    // The customer with the most orders, as the heaviest case; a tie goes to the first name. The
    // fixed order makes repeated runs on the same data choose alike.
    const QString customer =
        db.scalar("select khmc from lsdj where khmc<>'guest' group by khmc order by count(*) desc, "
                  "khmc limit 1")
            .toString();
    const QString otherCustomer =
        db.scalar("select kh from custominfo where kh<>? order by kh limit 1", {customer})
            .toString();
    // The customer whose number of movements is closest to 500: with 480 and 530 to choose from,
    // 480 wins by 20 against 30.
    const QString depositor =
        db.scalar("select kh from yck group by kh order by abs(count(*) - 500), kh limit 1")
            .toString();
    const int depositRows = db.scalar("select count(*) from yck where kh=?", {depositor}).toInt();
    // The last whole month of the shop's history.
    const QDate lastDay = QDate::fromString(
        db.scalar("select max(sj) from lsdj where sj<?", {db.dateTimeValue(clockStart)})
            .toString()
            .left(10),
        Qt::ISODate);
    // A last order on 2024-05-31 gives 2024-04-01 here, and the range below then ends on
    // 2024-04-30. Going to the first of the month before stepping back avoids dates that the
    // shorter month does not have.
    const QDate monthStart = QDate(lastDay.year(), lastDay.month(), 1).addMonths(-1);
    const DateRange month{monthStart, monthStart.addMonths(1).addDays(-1)};
    const QVariantList monthBounds = month.bounds(db);
    const QList<OrderLine> tenLines = [&] {
        QList<OrderLine> lines;
        // Takes up to ten prices of this type from the default owner. A shop with fewer gives a
        // shorter order, while the floor still inserts ten lines.
        for (const BusinessPrice& p :
             PriceRepository(db).pricesOfType(defaultPriceOwner(), QStringLiteral("数码"))) {
            if (lines.size() == 10)
                break;
            OrderLine line;
            line.at(OrderLine::Category) = p.category;
            line.at(OrderLine::Business) = p.name;
            line.at(OrderLine::Unit) = p.unit;
            line.at(OrderLine::Price) = p.special;
            line.at(OrderLine::Quantity) = QStringLiteral("2");
            lines.append(line);
        }
        return lines;
    }();
    std::fprintf(stderr, "customer %s, deposit customer %s with %d movements, month %s\n",
                 qPrintable(customer), qPrintable(depositor), depositRows,
                 qPrintable(monthStart.toString(Qt::ISODate)));

    // The month as the history list shows it, for the export.
    HistoryFilter monthFilter;
    monthFilter.range = month;
    // Queried once and outside the timing, so the export item measures the export and not this
    // query.
    const HistoryList monthList = QueryOrderHistory(db, monthFilter);
    // The export offers to open the workbook: not here.
    program.context.openUrl = [](const QUrl&) { return true; };

    QComboBox* customerBox = program.window->cashierPanel()->customerBox();
    // A receipt would open the print dialog.
    program.window->cashierPanel()->printReceiptBox()->setChecked(false);
    // Shared by the program and the floor of the customer change, which pick opposite names from
    // it.
    bool flip = false;
    // Kept outside the timed work, so that closing this dialog falls into the untimed clean-up.
    std::unique_ptr<CHistoryQueryDlg> shownHistory;
    // The work captures the locals of main by reference, so whatever it uses has to outlive the
    // loop below. Names also serve as keys in the results files: a renamed item no longer finds
    // its counterpart from another run.
    const QList<Item> items = {
        {"start-up to a usable main window (login included)",
         1500,
         [&] {
             // A complete second program on the same data, next to the one already running. It is
             // destroyed inside the timed work, so closing it counts too.
             Program second(folder, databaseUrl, clockStart);
             if (!second.start())
                 std::abort();
         },
         [&] {
             // The password check is slow on purpose; it is part of any start.
             PasswordHash::verify(
                 db.scalar("select psw from czqx where logo=?", {QStringLiteral("管理员")})
                     .toString(),
                 QStringLiteral("835"));
             // The remaining statements read the account, the customer names, the default owner's
             // prices and the latest balance of the walk-in customer.
             floor->run("select * from czqx where logo=?", {QStringLiteral("管理员")});
             floor->run("select kh from custominfo order by rowid");
             floor->run("select rowid,kh,ywlx,ywlb,yw,dw,dj,tsj from ywkd where ywlx=? and kh=? "
                        "order by ywlb,yw",
                        {QStringLiteral("制作"), defaultPriceOwner()});
             floor->run("select ye from yck where kh=? order by bh desc limit 1",
                        {walkInCustomer()});
         },
         {}},
        {"customer change on the order screen",
         100,
         [&] {
             // The first run turns flip to true and selects customer, the next one otherCustomer,
             // and so on. Without the change, later runs would select the name already shown.
             flip = !flip;
             const int index = customerBox->findText(flip ? customer : otherCustomer);
             customerBox->setCurrentIndex(index);
             // QComboBox emits activated only when a user chooses an entry, not on
             // setCurrentIndex(), so the signal is sent by hand.
             Q_EMIT customerBox->activated(index);
         },
         [&] {
             // The program has already flipped, so this is the name it did not load in this run.
             // The floor therefore does not ask for the customer just fetched.
             const QString name = flip ? otherCustomer : customer;
             floor->run("select 1 from ywkd where kh=? limit 1", {name});
             floor->run("select rowid,kh,ywlx,ywlb,yw,dw,dj,tsj from ywkd where ywlx=? and kh=? "
                        "order by ywlb,yw",
                        {QStringLiteral("制作"), name});
             floor->run("select tel from custominfo where kh=?", {name});
             floor->run("select ye from yck where kh=? order by bh desc limit 1", {name});
             // Sums only the orders where xs falls short of je minus yh: 80 against 100 - 10 adds
             // -10, while 90 adds nothing. Rounding to two decimals keeps tiny floating-point
             // remainders from counting as a shortfall.
             floor->run(dialect("select sum(d) from (select cast(xs as real)-(cast(je as "
                                "real)-cast(yh as real)) d from lsdj where khmc=?) where "
                                "round(d, 2)<0",
                                "select sum(d) from (select xs::float8-(je::float8-yh::float8) d "
                                "from lsdj where khmc=?) t where round(d::numeric, 2)<0"),
                        {name});
         },
         {}},
        {"saving a ten-line order", 100,
         [&] {
             // The totals are recomputed before receivable is copied into cash, so the payment
             // matches the lines just added. The orders saved here are not removed afterwards; the
             // clean-up deletes only the floor's rows.
             screen->order().appendLines(tenLines);
             screen->recomputeTotals();
             Checkout& checkout = screen->checkout();
             checkout.cash = checkout.receivable;
             screen->showCheckout();
             program.window->commands().execute(int(CommandId::SaveOrder));
         },
         [&] {
             // One transaction around the order and its ten lines, so the cost of a commit is paid
             // once and not for every insert.
             floor->run("begin");
             floor->run("select count(*) from lsdj where dh=?", {QStringLiteral("x")});
             floor->run("insert into lsdj(dh,khmc,sj,je,yh,xs) values('floor','guest',"
                        "'2030-01-01 00:00:00','1','0','1')");
             for (int i = 0; i < 10; ++i)
                 floor->run("insert into djmx(dh,ywlb,ywmc,dj,sl,xj) values('floor','a','b','1',"
                            "'1','1')");
             floor->run("commit");
         },
         [&] {
             // Lines and order share the number 'floor'. Removing them after each run keeps the
             // tables from growing with the floor's own rows.
             floor->run("delete from djmx where dh='floor'");
             floor->run("delete from lsdj where dh='floor'");
         }},
        {"loading a stored order with 上一单",
         100,
         [&] { program.window->commands().execute(int(CommandId::MenuPreviousOrder)); },
         [&] {
             floor->run("select max(编号) from lsdj where 编号<(select max(编号) from lsdj)");
             floor->run("select * from lsdj where 编号=(select max(编号) from lsdj)");
             floor->run("select * from djmx where dh=(select dh from lsdj order by 编号 desc limit "
                        "1)");
         },
         {}},
        {"history query, one month",
         100,
         [&] {
             // The dialog lives inside the timed work, so building it, filling its list and
             // closing it all count.
             CHistoryQueryDlg dialog(program.context, nullptr,
                                     CHistoryQueryDlg::Preset{QString(), month});
             QCoreApplication::processEvents(); // the preset searches once the dialog is up
             waitUntilLoaded(dialog);
         },
         [&] {
             floor->run(
                 "select 编号,dh,khmc,lxdh,sj,je,yh,xs,bz from lsdj where sj between ? and ? "
                 "order by 编号",
                 monthBounds);
         },
         {}},
        {"history query, whole history",
         3000,
         [&] {
             // Without a date range the search covers the whole history, as the floor's statement
             // without a where clause does.
             CHistoryQueryDlg dialog(program.context, nullptr,
                                     CHistoryQueryDlg::Preset{QString(), std::nullopt});
             QCoreApplication::processEvents();
             waitUntilLoaded(dialog);
         },
         [&] { floor->run("select 编号,dh,khmc,lxdh,sj,je,yh,xs,bz from lsdj order by 编号"); },
         {}},
        {"history query, whole history: first rows on screen", 100,
         [&] {
             // Does not wait for the list to finish loading: one turn of the event loop and a
             // paint of the grid are what this item measures.
             shownHistory = std::make_unique<CHistoryQueryDlg>(
                 program.context, nullptr, CHistoryQueryDlg::Preset{QString(), std::nullopt});
             shownHistory->show();
             QCoreApplication::processEvents();
             // repaint() draws at once, while update() would only queue the drawing for a later
             // turn that is not timed.
             shownHistory->ordersGrid()->repaint();
         },
         [&] {
             // A hundred rows stand for what the first screen needs.
             floor->run(
                 "select 编号,dh,khmc,lxdh,sj,je,yh,xs,bz from lsdj order by 编号 limit 100");
         },
         [&] { shownHistory.reset(); }},
        {"exporting a month of history to xlsx",
         1000,
         [&] { ExportOrderHistory(program.context, nullptr, monthList); },
         [&] {
             // Uses the bounds of the same month as monthList, so both exports cover the same
             // period.
             floor->exportHistory(monthBounds.at(0).toString(), monthBounds.at(1).toString(),
                                  program.files.file(QStringLiteral("floor.xlsx")));
         },
         {}},
        {"history query, one customer's whole history",
         100,
         [&] {
             CHistoryQueryDlg dialog(program.context, nullptr,
                                     CHistoryQueryDlg::Preset{customer, std::nullopt});
             QCoreApplication::processEvents();
             waitUntilLoaded(dialog);
         },
         [&] {
             // The screen finds every order whose customer name holds the
             // text typed, so other customers' orders may be among them.
             // Matching the text once per distinct name is the fastest form.
             floor->run(dialect("select 编号,dh,khmc,lxdh,sj,je,yh,xs,bz from lsdj where khmc in "
                                "(with n as materialized (select distinct khmc from lsdj) select "
                                "khmc from n where khmc like ?) order by 编号",
                                "select 编号,dh,khmc,lxdh,sj,je,yh,xs,bz from lsdj where khmc in "
                                "(with n as materialized (select distinct khmc from lsdj) select "
                                "khmc from n where khmc ilike ?) order by 编号"),
                        {QString(u'%' + customer + u'%')});
         },
         {}},
        {"deposit and debt statistics, all customers",
         1000,
         [&] { CDebtStatDlg dialog(program.context); },
         [&] {
             floor->run(dialect("select khmc, sum(d) from (select khmc, cast(xs as real)-(cast(je "
                                "as real)-cast(yh as real)) d from lsdj) where round(d, 2)<0 group "
                                "by khmc",
                                "select khmc, sum(d) from (select khmc, xs::float8-(je::float8-"
                                "yh::float8) d from lsdj) t where round(d::numeric, 2)<0 group by "
                                "khmc"));
             // The subquery finds the highest bh of each customer and the join fetches the balance
             // in that row, so one statement serves every customer.
             floor->run("select y.kh, y.ye from yck y join (select kh, max(bh) bh from yck group "
                        "by kh) m on y.kh=m.kh and y.bh=m.bh");
             floor->run("select kh,tel,fzr from custominfo");
         },
         {}},
        {"sales statistics, whole history",
         1000,
         [&] {
             // The statistics are asked for with query() after the dialog is built, and both steps
             // are timed.
             CSalesStatDlg dialog(program.context);
             dialog.query();
         },
         [&] {
             // Two groupings of the same table, this one by category and name and the next by
             // type. The having clauses drop groups whose name is empty.
             floor->run(dialect("select ywlb, ywmc, sum(cast(sl as real)), sum(cast(xj as real)) "
                                "from djmx group by ywlb, ywmc having length(ywlb)>0 and "
                                "length(ywmc)>0",
                                "select ywlb, ywmc, sum(sl::float8), sum(xj::float8) from djmx "
                                "group by ywlb, ywmc having length(ywlb)>0 and length(ywmc)>0"));
             floor->run(dialect("select ywlx, sum(cast(mj as real)), sum(cast(xj as real)) from "
                                "djmx group by ywlx having length(ywlx)>0",
                                "select ywlx, sum(mj::float8), sum(xj::float8) from djmx group by "
                                "ywlx having length(ywlx)>0"));
         },
         {}},
        {"opening the customer records",
         100,
         [&] { CCustomerDlg dialog(program.context); },
         [&] { floor->run("select kh,tel,dz,fzr,QQ,zjm from custominfo"); },
         {}},
        {QStringLiteral("opening the deposit screen of a customer with %1 movements")
             .arg(depositRows),
         100,
         [&] { CDepositDlg dialog(program.context, depositor); },
         [&] {
             floor->run("select bh,sj,lx,je,ye,jsr,bz from yck where kh=? order by bh",
                        {depositor});
         },
         {}},
        {"adding one default business price (copied to every customer)", 1000,
         [&] { PriceRepository(db).addDefaultBusiness("数码", "冲印", "基准", "张", "1"); },
         [&] {
             floor->run("begin");
             // The floor's name ends in 2, so its rows do not clash with those the program adds.
             // The clean-up deletes both names after each run, so every run starts from the same
             // prices.
             floor->run("insert into ywkd(kh,ywlx,ywlb,yw,dw,dj,tsj) values('系统默认','数码',"
                        "'冲印','基准2','张','1','1')");
             // One insert from a select makes the copies for every customer with a name, without a
             // statement for each of them.
             floor->run("insert into ywkd(kh,ywlx,ywlb,yw,dw,dj,tsj) select kh,'数码','冲印',"
                        "'基准2','张','1','1' from custominfo where kh is not null");
             floor->run("commit");
         },
         [&] { db.exec("delete from ywkd where yw in ('基准','基准2')"); }},
        {"adding one default material (copied to every customer)", 100,
         [&] { PriceRepository(db).addDefaultMaterial("基准材料", "1"); },
         [&] {
             // The same pattern as for the business price, on the table pmj: a default row, then
             // one statement for the copies, in a single transaction.
             floor->run("begin");
             floor->run("insert into pmj(kh,jglx,jg,tsj) values('系统默认','基准材料2','1','1')");
             floor->run("insert into pmj(kh,jglx,jg,tsj) select kh,'基准材料2','1','1' from "
                        "custominfo where kh is not null");
             floor->run("commit");
         },
         [&] { db.exec("delete from pmj where jglx in ('基准材料','基准材料2')"); }},
    };

    // The other engine's medians, by item.
    QHash<QString, double> beside;
    // Without the variable the file has no name and does not open, so beside stays empty and the
    // table keeps its short form.
    if (QFile in(qEnvironmentVariable("PAVO_BENCH_BESIDE")); in.open(QIODevice::ReadOnly)) {
        while (!in.atEnd()) {
            // A line holds the name, the median and the floor, separated by tabs; only the first
            // two are used. The deposit item has its number of movements in its name, so it
            // matches only when both databases gave the same number.
            const QStringList parts = QString::fromUtf8(in.readLine()).trimmed().split(u'\t');
            if (parts.size() >= 2)
                beside.insert(parts.at(0), parts.at(1).toDouble());
        }
    }
    QFile results(qEnvironmentVariable("PAVO_BENCH_RESULTS"));
    // A file that cannot be opened is reported, but the run goes on; the writes further down test
    // isOpen().
    if (!results.fileName().isEmpty() && !results.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(results.fileName()));

    // The rows below must have as many cells as the heading chosen here: six, or eight with the
    // other engine's two columns.
    if (beside.isEmpty()) {
        std::printf("| item | median ms | floor ms | ratio | target ms | within |\n");
        std::printf("|---|---:|---:|---:|---:|---|\n");
    } else {
        std::printf("| item | median ms | floor ms | ratio | other engine ms | × other | target ms "
                    "| within |\n");
        std::printf("|---|---:|---:|---:|---:|---:|---:|---|\n");
    }
    // PAVO_BENCH_ONLY=text runs only the items whose name holds the text
    // (for profiling one of them).
    const QString only = qEnvironmentVariable("PAVO_BENCH_ONLY");
    for (const Item& item : items) {
        // Every name contains the empty text, so without the variable no item is skipped.
        if (!item.name.contains(only))
            continue;
        std::vector<double> own;
        std::vector<double> bare;
        // The count runs from 0 up to and including repeats: with 5 there are six runs, of which
        // the last five are kept.
        for (int r = 0; r <= repeats; ++r) { // the first run warms the caches
            const double a = timeMs(item.program);
            if (item.between)
                item.between();
            // Program and floor take turns within each run, so a slow spell of the machine tends
            // to hit both and not just one side.
            const double b = timeMs(item.floor);
            if (item.between)
                item.between();
            if (r > 0) {
                own.push_back(a);
                bare.push_back(b);
            }
        }
        const double m = medianMs(own);
        const double f = medianMs(bare);
        // Both limits must hold. A floor below 1 ms counts as 1 ms here: with a floor of 0.2 ms
        // the program may take 3 ms. With a floor of 40 ms, three times that is 120 ms, but a
        // target of 100 ms still applies.
        const bool ok = m < item.targetMs && m <= 3 * std::max(f, 1.0);
        QString other;
        if (!beside.isEmpty()) {
            // The -1 marks an item that the other run did not have; its two cells are then left
            // blank. The text built here brings its own separators, such as " 12.0 | 1.25 |".
            const double o = beside.value(item.name, -1);
            other =
                o < 0 ? QStringLiteral(" | |")
                      : QStringLiteral(" %1 | %2 |").arg(fixed(o), fixed(m / std::max(o, 0.1), 2));
        }
        // The ratio is taken against at least 0.1 ms, to avoid dividing by almost nothing. It can
        // look bad beside a "yes": 2 ms over a floor of 0.02 ms prints 20.00, yet stays under the
        // 3 ms limit.
        std::printf("| %s | %s | %s | %s |%s %s | %s |\n", qPrintable(item.name),
                    qPrintable(fixed(m)), qPrintable(fixed(f)),
                    qPrintable(fixed(m / std::max(f, 0.1), 2)), qPrintable(other),
                    qPrintable(fixed(item.targetMs, 0)), ok ? "yes" : "NO");
        std::fflush(stdout);
        if (results.isOpen()) {
            // Written with three decimals, finer than the table, so that short times still give a
            // useful ratio in a later comparison. The flush after each item keeps the finished
            // ones if a later item aborts the run.
            results.write(
                QStringLiteral("%1\t%2\t%3\n").arg(item.name, fixed(m, 3), fixed(f, 3)).toUtf8());
            results.flush();
        }
    }
    // The memory rows have no figure from the other engine, so its two columns are filled with
    // empty cells.
    const char* gap = beside.isEmpty() ? "" : " | |";
    std::printf("| peak memory after start-up | %ld MB | | |%s 250 MB | %s |\n", rssAfterStart, gap,
                rssAfterStart < 250 ? "yes" : "NO");
    // This peak includes the floors and the second programs of the start-up item, because they ran
    // in the same process.
    std::printf("| peak memory after every item above | %ld MB | | |%s 250 MB | %s |\n",
                peakRssMb(), gap, peakRssMb() < 250 ? "yes" : "NO");
    // A missed target shows only as NO in the table; the exit code stays 0.
    return 0;
}
