/*
 * Fills an empty database with a made-up photo and print shop: operators, price lists and
 * customers first, then orders together with deposits and debt settlements. runGenDemo reads the
 * options, turns away a database that already holds shop data and hands the rest to DemoShop.
 * DemoShop keeps the customers' balances and open debts in memory; each simulated order changes
 * that state and queues records, which are written batch by batch. The simulation draws from one
 * seeded Random, so adding, removing or moving a single draw changes what is generated after it.
 */
#include "Commands.h"

#include "admin/OperatorRepository.h"
#include "app/DataFolder.h"
#include "core/Operator.h"
#include "customers/Customer.h"
#include "customers/CustomerRepository.h"
#include "customers/DebtWriteOff.h"
#include "customers/DepositLedger.h"
#include "customers/Mnemonic.h"
#include "order/OrderMath.h"
#include "order/OrderRepository.h"
#include "pricing/PriceRepository.h"
#include "store/Database.h"
#include "store/DataStore.h"
#include "store/PasswordHash.h"
#include "store/TextNumber.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QVector>

#include <cmath>
#include <cstdint>

using TextNumber::money;

namespace {

// --- sizes and options --------------------------------------------------------

struct DemoSize {
    int customers;
    int orders;
    // Counts every ledger entry, so orders paid from a deposit and settlements taken from one use
    // up this number along with top-ups and refunds.
    int depositMovements;
    // A target rather than a promise: a settlement needs a customer with open debts, and the
    // search for one can fail.
    int writeOffs;
    QDate firstDay;
    QDate lastDay;
};

// Both sizes ask for one deposit movement per five orders and one write-off per fifty, so the
// large shop keeps the proportions of the small one over ten years instead of one.
const DemoSize kSmall{50, 2000, 400, 40, QDate(2025, 1, 1), QDate(2025, 12, 31)};
const DemoSize kLarge{5000, 1000000, 200000, 20000, QDate(2016, 1, 1), QDate(2025, 12, 31)};

const char* const kUsage = "usage: pavotool gen-demo [--data-dir DIR] [--size small|large] "
                           "[--seed N]\n";

struct Options {
    QString folder;
    DemoSize size = kSmall;
    quint64 seed = 1;
};

// An absent option is no error: the result is true and *value keeps the caller's default. False
// means the name was the last argument, with no value after it.
bool takeValue(QStringList* arguments, const QString& name, QString* value) {
    const int at = int(arguments->indexOf(name));
    if (at < 0)
        return true;
    if (at + 1 >= arguments->size())
        return false;
    *value = arguments->at(at + 1);
    // Only the first occurrence is removed. A repeated option therefore stays in the list, and
    // parseOptions rejects it as a leftover argument.
    arguments->remove(at, 2);
    return true;
}

// Returns nothing for any mistake, and the caller answers that with the usage text. The options
// are taken out one after another, so whatever remains in the list at the end is unknown.
std::optional<Options> parseOptions(QStringList arguments) {
    QString error;
    Options options;
    options.folder = DataFolder::takeOption(&arguments, &error);
    QString size = QStringLiteral("small");
    QString seed = QStringLiteral("1");
    if (!error.isEmpty() || !takeValue(&arguments, QStringLiteral("--size"), &size) ||
        !takeValue(&arguments, QStringLiteral("--seed"), &seed) || !arguments.isEmpty())
        return std::nullopt;
    bool seedOk = false;
    // The seed must be a plain decimal number that fits 64 bits; an empty, negative or non-numeric
    // text clears seedOk.
    options.seed = seed.toULongLong(&seedOk);
    if (!seedOk || (size != QLatin1String("small") && size != QLatin1String("large")))
        return std::nullopt;
    options.size = size == QLatin1String("large") ? kLarge : kSmall;
    return options;
}

// --- a reproducible random source ----------------------------------------------

// SplitMix64: the same sequence from the same seed on every platform and
// standard library, which std's distributions do not promise.
class Random {
public:
    explicit Random(quint64 seed) : m_state(seed) {}
    // The state moves on by a fixed odd step, and the shifts and multiplications only scramble a
    // copy of it. Overflow is intended: unsigned arithmetic wraps the same way everywhere.
    quint64 next() {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // n must be positive, since zero would divide by zero. The remainder favours low values very
    // slightly, which does not matter for ranges this small against 64 bits.
    int below(int n) { return int(next() % quint64(n)); }
    // Both ends are included: between(1, 3) is 1 + below(3), which gives 1, 2 or 3.
    int between(int low, int high) { return low + below(high - low + 1); }
    // Keeps the top 53 bits, as many as a double holds exactly, so the result is at least 0 and
    // always below 1.
    double unit() { return double(next() >> 11) / double(1ULL << 53); }
    bool chance(double p) { return unit() < p; }
    // Favours the first entries: a few regulars place most orders.
    int skewed(int n) { return std::min(n - 1, int(n * unit() * unit())); }
    // The list must not be empty. The reference points into the list and lives no longer than it
    // does.
    template <typename T> const T& pick(const QList<T>& list) {
        return list.at(below(list.size()));
    }

private:
    quint64 m_state;
};

// --- the shop's default lists --------------------------------------------------

struct BusinessRow {
    QString type, category, name, unit;
    double price;
};

struct MaterialRow {
    QString name;
    double price;
};

// One category of the price list, expanded by defaultBusinessRows into one row per name and
// finish.
struct CategorySeed {
    const char* type;
    const char* category;
    const char* unit;
    QList<const char*> names;
    double basePrice;
};

// Goes through all the categories once per finish. One pass gives 91 rows, so the limit of 300 is
// reached after three full passes and 27 rows of the fourth.
QList<BusinessRow> defaultBusinessRows() {
    const QList<CategorySeed> seeds = {
        {"数码", "冲印", "张", {"5寸", "6寸", "7寸", "8寸", "10寸", "12寸", "A4", "A3"}, 0.8},
        {"数码", "证件照冲印", "版", {"一寸", "小二寸", "二寸", "大一寸", "护照", "签证"}, 10},
        {"数码", "扫描", "张", {"A4扫描", "A3扫描", "底片扫描", "照片扫描"}, 2},
        {"数码", "刻录", "张", {"CD", "DVD", "蓝光"}, 15},
        {"数码", "照片修复", "张", {"简单修复", "上色", "精修"}, 30},
        {"制作", "相册", "本", {"6寸", "8寸", "10寸", "12寸", "14寸", "16寸"}, 40},
        {"制作", "水晶相框", "个", {"6寸", "7寸", "8寸", "10寸", "12寸"}, 25},
        {"制作", "木质相框", "个", {"6寸", "7寸", "8寸", "10寸", "12寸", "16寸", "20寸"}, 20},
        {"制作", "台历", "本", {"竖款", "横款", "三角"}, 35},
        {"制作", "挂历", "本", {"A4", "A3", "大8开"}, 45},
        {"制作", "名片", "盒", {"普通", "覆膜", "特种纸"}, 30},
        {"制作", "易拉宝", "套", {"80x200", "85x200", "100x200", "120x200"}, 80},
        {"制作", "展板", "块", {"KT板60x90", "KT板80x120", "雪弗板60x90"}, 60},
        {"制作", "杯子", "个", {"白杯", "变色杯", "魔术杯"}, 28},
        {"照相", "证件照", "次", {"一寸", "二寸", "护照", "驾照", "身份证"}, 20},
        {"照相", "艺术照", "套", {"基础套", "精品套", "豪华套"}, 299},
        {"照相", "儿童照", "套", {"满月", "百天", "周岁"}, 199},
        {"照相", "全家福", "套", {"标准", "大家庭"}, 399},
        {"照相", "毕业照", "人", {"集体", "个人"}, 15},
        {"零售", "存储卡", "张", {"16G", "32G", "64G", "128G"}, 39},
        {"零售", "U盘", "个", {"16G", "32G", "64G"}, 35},
        {"零售", "电池", "节", {"5号", "7号", "充电"}, 3},
        {"零售", "相册本", "本", {"插页小", "插页大", "粘贴"}, 18},
        {"零售", "胶卷", "卷", {"彩色", "黑白"}, 45},
    };
    const QList<const char*> finishes = {"", "光面", "绒面", "加急", "覆膜", "精装"};
    QList<BusinessRow> rows;
    for (const char* finish : finishes) {
        for (const CategorySeed& s : seeds) {
            for (int i = 0; i < s.names.size(); ++i) {
                if (rows.size() == 300)
                    return rows;
                // Each further name in a category costs 35% of the base price more, and a finish
                // adds 20%. The third name at base 10 with a finish gets step 1.9, so 19.
                const double step = 1.0 + 0.35 * i + (*finish ? 0.2 : 0.0);
                // Doubling, rounding and halving gives prices in steps of 0.5. A base of 0.8 at
                // step 1.0 doubles to 1.6, rounds to 2 and ends as 1.0.
                rows.append(
                    BusinessRow{QString::fromUtf8(s.type), QString::fromUtf8(s.category),
                                QString::fromUtf8(s.names.at(i)) + QString::fromUtf8(finish),
                                QString::fromUtf8(s.unit), std::round(s.basePrice * step * 2) / 2});
            }
        }
    }
    return rows;
}

// Forty rows, ten bases in four finishes, priced from 20 to 74. The third base in the second
// finish costs 20 + 5 * 2 + 3 * 1 = 33.
QList<MaterialRow> defaultMaterials() {
    const QList<const char*> bases = {"相纸",   "写真纸", "背胶PP", "灯片", "喷绘布",
                                      "油画布", "绢布",   "车贴",   "单透", "KT板"};
    const QList<const char*> finishes = {"光面", "亚光", "室外", "防水"};
    QList<MaterialRow> rows;
    for (int f = 0; f < finishes.size(); ++f) {
        for (int b = 0; b < bases.size(); ++b)
            rows.append(
                MaterialRow{QString::fromUtf8(bases.at(b)) + QString::fromUtf8(finishes.at(f)),
                            double(20 + 5 * b + 3 * f)});
    }
    return rows;
}

// --- customers ----------------------------------------------------------------

QStringList customerNames(Random& random, int count) {
    // Adjacent literals are joined before the split, so the blank at the end of a literal is what
    // separates its last word from the first of the next one.
    const QStringList places =
        QString::fromUtf8(
            "东城 西湖 金星 华美 新世纪 阳光 星光 蓝天 长城 红星 明珠 恒通 富华 龙腾 天宇 "
            "同心 宏达 博雅 锦绣 嘉和")
            .split(u' ');
    const QStringList kinds =
        QString::fromUtf8(
            "广告 影楼 婚纱摄影 图文 幼儿园 中学 装饰 文化传媒 印务 设计室 小学 酒店 地产 "
            "商贸 旅行社 医院 健身 教育 家具 汽车")
            .split(u' ');
    const QStringList surnames =
        QString::fromUtf8("王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗")
            .split(u' ');
    const QStringList given =
        QString::fromUtf8(
            "伟 芳 娜 敏 静 丽 强 磊 军 洋 勇 艳 杰 娟 涛 明 超 秀兰 霞 平 刚 桂英 建华 "
            "晓东 海燕 志强 丹 玲 斌 鹏")
            .split(u' ');
    QStringList names;
    QSet<QString> taken;
    // The word lists give at most 1000 combinations, 20 * 20 businesses and 20 * 30 persons, while
    // the large shop needs 5000 customers.
    while (names.size() < count) {
        QString name = random.chance(0.5) ? random.pick(places) + random.pick(kinds)
                                          : random.pick(surnames) + random.pick(given);
        const QString base = name;
        // A name already taken gets the first free number from 2 on: the second use of a name ends
        // in 2, the third in 3. This way the outer loop gains one name per round and cannot stall.
        for (int n = 2; taken.contains(name); ++n)
            name = base + QString::number(n);
        taken.insert(name);
        names.append(name);
    }
    return names;
}

// Gives eleven digits: a 1, two digits from 30 to 99, and eight digits padded with zeros, so that
// a small draw does not shorten the number.
QString telephone(Random& random) {
    return QStringLiteral("1%1%2")
        .arg(random.between(30, 99))
        .arg(random.between(0, 99999999), 8, 10, QLatin1Char('0'));
}

// --- progress on the terminal --------------------------------------------------

class Progress {
public:
    // A total of at least 1 keeps the percentage from dividing by zero.
    Progress(QTextStream& err, int total) : m_err(err), m_total(std::max(total, 1)) {}
    void show(int done) {
        // The 100LL makes the product 64 bits wide. In the large shop a batch of 5000 is half a
        // percent, so about every second call redraws the bar.
        const int percent = int(100LL * done / m_total);
        if (percent == m_shown)
            return;
        m_shown = percent;
        const int filled = percent * kWidth / 100;
        // The carriage return overwrites the previous bar in place, which works because the line
        // never gets shorter as done grows. done must not exceed the total, or the count of blanks
        // would turn negative.
        m_err << "\r[" << QString(filled, u'#') << QString(kWidth - filled, u' ') << "] " << percent
              << "% " << done << '/' << m_total;
        m_err.flush();
    }
    void finish() {
        // Draws nothing when the bar already stands at 100%; the newline then moves later output
        // below it.
        show(m_total);
        m_err << '\n';
        m_err.flush();
    }

private:
    static constexpr int kWidth = 40;
    QTextStream& m_err;
    int m_total;
    // Starts at a value no percentage has, so the first call draws even at 0%.
    int m_shown = -1;
};

// --- the shop ------------------------------------------------------------------

struct DemoCustomer {
    // A customer as the simulation knows it. The prices, balance and debts here must match what is
    // written to the database, because later orders are decided from this copy and nothing is read
    // back.
    QString name;
    QString phone;
    bool depositor = false;
    // The running sum of the customer's movements, changed only in addMovement so that it agrees
    // with the balances in the ledger.
    double balance = 0.0;
    bool hasMovement = false;
    // The value is a factor on the default price, such as 0.85; a row that is missing here costs
    // the full price.
    QHash<int, double> specialBusiness; // by default-row index
    QHash<int, double> specialMaterial;
    struct Unpaid {
        QString number;
        // Paid minus receivable: an order of 85 with 42 paid has a debt of -43.
        double debt; // negative
        double receivable;
    };
    // Orders not yet paid in full. storeOrder adds to the list and writeOff empties it.
    QList<Unpaid> unpaid;
};

struct OrderDraft {
    QString number;
    QDateTime time;
    int customer = -1; // -1: the walk-in customer
    QList<OrderLine> lines;
    // The sum of the lines before the discount; the customer owes total minus discount.
    double total = 0.0;
    double discount = 0.0;
};

class DemoShop {
public:
    DemoShop(Database& db, const DemoSize& size, quint64 seed, QTextStream& err)
        : m_db(db), m_size(size), m_random(seed), m_err(err), m_business(defaultBusinessRows()),
          m_materials(defaultMaterials()) {}

    void build() {
        // Operators, price lists and customers are stored together or not at all. The price lists
        // come first because a customer's special prices refer to their rows by name.
        m_db.inTransaction([&] {
            writeOperators();
            writePriceLists();
            writeCustomers();
        });
        // Stays outside the transaction above because it opens one of its own per batch. An error
        // in a later batch leaves the setup and the earlier batches in the database.
        writeOrders();
    }

private:
    void writeOperators();
    void writePriceLists();
    void writeCustomers();
    void writeCustomerPrices();
    void writeOrders();
    QDateTime nextOrderTime(QDateTime time, int gapLimit);
    OrderDraft draftOrder(const QDateTime& time);
    OrderLine itemLine(const OrderDraft& order);
    OrderLine areaLine(const OrderDraft& order);
    void storeOrder(const OrderDraft& order);
    void writeBatch();
    void addMovement(DemoCustomer& c, const QDateTime& time, const QString& kind, double amount);
    void topUpOrRefund(const QDateTime& time);
    void writeOff(const QDateTime& time);

    Database& m_db;
    DemoSize m_size;
    Random m_random;
    QTextStream& m_err;
    QList<BusinessRow> m_business;
    QList<MaterialRow> m_materials;
    // Not resized after writeCustomers, which lets the order code hold references and pointers to
    // its elements.
    QList<DemoCustomer> m_customers;
    // Positions in m_customers, not copies, so that a top-up changes the one balance that orders
    // check.
    QList<int> m_depositors;
    QStringList m_operators;
    int m_movements = 0;
    int m_writeOffs = 0;
    // Written at the end of each batch, orders first: a write-off may settle
    // an order of the same batch.
    QList<OrderRecord> m_orders;
    QList<QPair<DepositLedger::Movement, double>> m_movementsToWrite;
    QList<DebtWriteOff::Settlement> m_settlements;
};

void DemoShop::writeOperators() {
    // Each operator gets a hash of its own, with its own salt: one shared
    // hash would tell anyone reading the table that the passwords are equal.
    OperatorRepository operators(m_db);
    const QList<std::pair<const char*, bool>> people = {
        {"店长", true}, {"小王", false}, {"小李", false}, {"小陈", false}};
    // This name is only listed as a possible handler of movements and settlements; no operator
    // record is added for it here.
    m_operators.append(QStringLiteral("管理员"));
    for (const auto& [login, manager] : people) {
        Operator op;
        op.login = QString::fromUtf8(login);
        op.fullName = op.login;
        op.telephone = QStringLiteral("010");
        op.passwordHash = PasswordHash::hash(QStringLiteral("123"));
        // A manager gets every permission, the others just these three. The flags are indexed by
        // the numeric value of Permission.
        for (int p = 0; p < kPermissionCount; ++p)
            op.flags[p] = manager || p == int(Permission::SaveOrder) ||
                          p == int(Permission::Deposits) || p == int(Permission::ReprintOrder);
        operators.add(op);
        m_operators.append(op.login);
    }
}

void DemoShop::writePriceLists() {
    QList<BusinessPrice> business;
    for (const BusinessRow& r : std::as_const(m_business)) {
        // The default lists carry the same amount in both price fields.
        business.append(BusinessPrice{0, defaultPriceOwner(), r.type, r.category, r.name, r.unit,
                                      money(r.price), money(r.price)});
    }
    QList<MaterialPrice> materials;
    for (const MaterialRow& m : std::as_const(m_materials))
        materials.append(
            MaterialPrice{0, defaultPriceOwner(), m.name, money(m.price), money(m.price)});
    PriceRepository prices(m_db);
    prices.insertMany(business);
    prices.insertMany(materials);
}

void DemoShop::writeCustomers() {
    const QStringList names = customerNames(m_random, m_size.customers);
    const QStringList streets =
        QString::fromUtf8("人民路 解放路 中山路 建设路 文化路 新华街 长江路 黄河路 胜利街 和平路")
            .split(u' ');
    QList<Customer> customers;
    for (const QString& name : names) {
        DemoCustomer c;
        c.name = name;
        c.phone = telephone(m_random);
        c.depositor = m_random.chance(0.3);
        if (m_random.chance(0.15)) {
            // The five draws may hit the same row, and a later one then replaces the factor, so a
            // customer ends up with one to five special prices. The factors run from 0.80 to 0.95.
            for (int i = 0; i < 5; ++i)
                c.specialBusiness.insert(m_random.below(m_business.size()),
                                         0.8 + 0.05 * m_random.below(4));
            c.specialMaterial.insert(m_random.below(m_materials.size()), 0.9);
        }
        const QString address =
            m_random.pick(streets) + QStringLiteral("%1号").arg(m_random.between(1, 300));
        customers.append(
            Customer{name, c.phone, address, QString(), QString(), MakeMnemonic(name), {}});
        // The size before the append is the position this customer is about to get, so this must
        // stay ahead of the append below.
        if (c.depositor)
            m_depositors.append(int(m_customers.size()));
        m_customers.append(c);
    }
    // The customers go in before their special prices, which name them as owners.
    CustomerRepository(m_db).addMany(customers);
    writeCustomerPrices();
}

// Every customer holds a full copy of the default lists, as adding the
// customer on the records screen makes it; a few have special prices.
void DemoShop::writeCustomerPrices() {
    QList<BusinessPrice> business;
    QList<MaterialPrice> materials;
    for (const DemoCustomer& c : std::as_const(m_customers)) {
        for (auto it = c.specialBusiness.cbegin(); it != c.specialBusiness.cend(); ++it) {
            const BusinessRow& r = m_business.at(it.key());
            BusinessPrice p;
            p.owner = c.name;
            // Type, category and name are all needed to identify a row: a name such as 6寸 occurs
            // under prints, albums and frames alike.
            p.type = r.type;
            p.category = r.category;
            p.name = r.name;
            p.special = money(r.price * it.value());
            business.append(p);
        }
        for (auto it = c.specialMaterial.cbegin(); it != c.specialMaterial.cend(); ++it) {
            const MaterialRow& m = m_materials.at(it.key());
            materials.append(
                MaterialPrice{0, c.name, m.name, QString(), money(m.price * it.value())});
        }
    }
    PriceRepository prices(m_db);
    prices.setSpecialPricesByName(business);
    prices.setSpecialPricesByName(materials);
}

// Orders fall in opening hours, 08:00 to 21:00, each second at most once:
// the order number is the time it was started.
QDateTime DemoShop::nextOrderTime(QDateTime time, int gapLimit) {
    // The lower bound of 1 makes each order later than the one before, which keeps two of them
    // from sharing a number.
    time = time.addSecs(m_random.between(1, gapLimit));
    if (time.time() >= QTime(21, 0))
        time = QDateTime(time.date().addDays(1), QTime(8, 0).addSecs(m_random.below(600)));
    return time;
}

// A line is priced from the customer's own list and figured as the cashier
// screen figures it.
OrderLine DemoShop::itemLine(const OrderDraft& order) {
    const int row = m_random.below(m_business.size());
    const BusinessRow& r = m_business.at(row);
    const double factor =
        order.customer < 0 ? 1.0 : m_customers.at(order.customer).specialBusiness.value(row, 1.0);
    // Mostly small purchases, with 30% larger ones of 4 to 40 pieces.
    const int quantity = m_random.chance(0.7) ? m_random.between(1, 3) : m_random.between(4, 40);
    OrderLine line;
    line.at(OrderLine::Category) = r.category;
    line.at(OrderLine::Business) = r.name;
    line.at(OrderLine::Unit) = r.unit;
    // Rounded by the same expression as the price stored in writeCustomerPrices, so the order
    // shows exactly the price in the customer's list.
    line.at(OrderLine::Price) = money(r.price * factor);
    line.at(OrderLine::Quantity) = QString::number(quantity);
    // Must come after the inputs are set, as the line is figured from its own fields.
    OrderMath::recomputeLine(line);
    return line;
}

OrderLine DemoShop::areaLine(const OrderDraft& order) {
    const int row = m_random.below(m_materials.size());
    const MaterialRow& m = m_materials.at(row);
    const double factor =
        order.customer < 0 ? 1.0 : m_customers.at(order.customer).specialMaterial.value(row, 1.0);
    // Lengths run from 30 to 300 and widths from 30 to 200, both in steps of 10.
    const int length = 10 * m_random.between(3, 30);
    const int width = 10 * m_random.between(3, 20);
    const int quantity = m_random.between(1, 5);
    const double making = m_random.chance(0.2) ? 10.0 * m_random.between(1, 5) : 0.0;
    OrderLine line;
    line.at(OrderLine::Material) = m.name;
    line.at(OrderLine::Unit) = QStringLiteral("平方米");
    line.at(OrderLine::Length) = QString::number(length);
    line.at(OrderLine::Width) = QString::number(width);
    line.at(OrderLine::Price) = money(m.price * factor);
    line.at(OrderLine::Quantity) = QString::number(quantity);
    line.at(OrderLine::MakingFee) = money(making);
    OrderMath::recomputeLine(line);
    return line;
}

// Makes up the order only; how it is paid, and what that does to the customer, is decided in
// storeOrder.
OrderDraft DemoShop::draftOrder(const QDateTime& time) {
    OrderDraft order;
    order.time = time;
    order.number = time.toString(QStringLiteral("yyyyMMddHHmmss"));
    // About a third are walk-ins. For the others, skewed multiplies the customer count by two
    // draws below 1: with 50 customers, two draws of 0.5 give position 12.
    order.customer = m_random.chance(0.35) ? -1 : m_random.skewed(int(m_customers.size()));
    // One to five lines, three on average.
    const int lines = m_random.between(1, 5);
    for (int i = 0; i < lines; ++i) {
        order.lines.append(m_random.chance(0.7) ? itemLine(order) : areaLine(order));
        // Lines are numbered from 1 within their order.
        order.lines.last().number = i + 1;
    }
    // The total is taken from the same summing code as a real order's and read back from its text,
    // so the stored total cannot drift from the lines.
    order.total = TextNumber::leadingDouble(OrderMath::totals(order.lines).amount);
    // The discount rounds the bill down to a multiple of ten: 123.5 gets 3.5 off and leaves 120.
    // With the limit of 100 at least 100 stays payable.
    if (order.total > 100 && m_random.chance(0.1))
        order.discount = std::fmod(order.total, 10.0);
    return order;
}

// Changes the balance first, because the queued record carries the balance after the movement.
// Entries have to be queued in time order, or those balances would not follow on from each other.
void DemoShop::addMovement(DemoCustomer& c, const QDateTime& time, const QString& kind,
                           double amount) {
    c.balance += amount;
    c.hasMovement = true;
    // The sign is written separately and money gets the absolute value, so deposits show an
    // explicit plus: 500 gets "+", -40 gets "-".
    const QString signedAmount =
        (amount < 0 ? QStringLiteral("-") : QStringLiteral("+")) + money(std::fabs(amount));
    m_movementsToWrite.append({DepositLedger::Movement{c.name, time, kind, signedAmount,
                                                       m_random.pick(m_operators), QString()},
                               c.balance});
    ++m_movements;
}

// Settles the payment in memory and queues the order; nothing reaches the database until
// writeBatch.
void DemoShop::storeOrder(const OrderDraft& order) {
    const double receivable = order.total - order.discount;
    double cash = receivable;
    const QString customer =
        order.customer < 0 ? walkInCustomer() : m_customers.at(order.customer).name;
    const QString phone = order.customer < 0 ? QString() : m_customers.at(order.customer).phone;
    if (order.customer >= 0) {
        DemoCustomer& c = m_customers[order.customer];
        // The chance is drawn last, and only for a depositor whose balance covers the order. The
        // balance therefore never goes below zero, and the order still records the full amount as
        // paid.
        if (c.depositor && c.hasMovement && c.balance >= receivable && m_random.chance(0.3)) {
            addMovement(c, order.time, QStringLiteral("订单[%1]支付").arg(order.number),
                        -receivable);
        } else if (m_random.chance(0.1)) {
            // Half of these orders are left wholly unpaid, the rest paid to half, rounded down: of
            // 85, 42 is paid and 43 stays open.
            cash = m_random.chance(0.5) ? 0.0 : std::floor(receivable / 2);
            c.unpaid.append({order.number, cash - receivable, receivable});
        }
    } else if (m_random.chance(0.3)) {
        // 87 is paid with 90. The stored cash is the amount handed over, so it may exceed the
        // receivable.
        cash = std::ceil(receivable / 10) * 10; // handed a round sum, got change
    }
    StoredOrder stored;
    stored.number = order.number;
    stored.customer = customer;
    stored.telephone = phone;
    stored.time = order.time;
    stored.total = money(order.total);
    stored.discount = money(order.discount);
    stored.cash = money(cash);
    m_orders.append(OrderRecord{stored, order.lines});
}

// Adds exactly one movement whenever there are depositors, and the loop in writeOrders relies on
// that to end.
void DemoShop::topUpOrRefund(const QDateTime& time) {
    if (m_depositors.isEmpty())
        return;
    DemoCustomer& c = m_customers[m_depositors.at(m_random.skewed(int(m_depositors.size())))];
    // A refund gives back half the balance, rounded down: 455 leaves 228. Top-ups are whole
    // hundreds from 500 to 5000.
    if (c.balance > 200 && m_random.chance(0.05))
        addMovement(c, time, QStringLiteral("退还"), -std::floor(c.balance / 2));
    else
        addMovement(c, time, QStringLiteral("充值"), 100.0 * m_random.between(5, 50));
}

// Settles all open debts of a customer, from the deposit when it covers them.
void DemoShop::writeOff(const QDateTime& time) {
    DemoCustomer* c = nullptr;
    // Gives up after 20 draws without an indebted customer. m_writeOffs then stays as it is, so
    // the next order leads to another try.
    for (int tries = 0; tries < 20 && !c; ++tries) {
        DemoCustomer& candidate = m_customers[m_random.skewed(int(m_customers.size()))];
        if (!candidate.unpaid.isEmpty())
            c = &candidate;
    }
    if (!c)
        return;
    double owed = 0.0;
    // Debts are negative, so subtracting them adds up what is owed: -43 and -20 give 63.
    for (const DemoCustomer::Unpaid& u : std::as_const(c->unpaid))
        owed -= u.debt;
    const QString handler = m_random.pick(m_operators);
    // When the deposit does not cover the whole sum it is left untouched; there is no part payment
    // from it.
    if (c->depositor && c->hasMovement && c->balance >= owed)
        addMovement(*c, time, QStringLiteral("欠款核销"), -owed);
    DebtWriteOff::Settlement settlement{c->name, {}, {time, money(owed), money(owed), handler, {}}};
    // Each order gets its full receivable, not just the open part: an order of 85 with 42 paid is
    // set to 85.
    for (const DemoCustomer::Unpaid& u : std::as_const(c->unpaid))
        settlement.cashByOrder.append({u.number, money(u.receivable)});
    m_settlements.append(settlement);
    // Without this the same orders would be settled again by a later write-off.
    c->unpaid.clear();
    ++m_writeOffs;
}

// Expects the caller to hold the transaction. The queues are emptied afterwards, as otherwise the
// next batch would store the same records again.
void DemoShop::writeBatch() {
    OrderRepository(m_db).storeMany(m_orders);
    DepositLedger(m_db).appendMany(m_movementsToWrite);
    DebtWriteOff(m_db).recordMany(m_settlements);
    m_orders.clear();
    m_movementsToWrite.clear();
    m_settlements.clear();
}

void DemoShop::writeOrders() {
    const qint64 days = m_size.firstDay.daysTo(m_size.lastDay) + 1;
    // Twice the average gap, since draws from 1 to the limit average about half of it. The small
    // shop has 13 hours on 365 days for 2000 orders, which gives 17082 seconds; the large one gets
    // 341. The minimum of 2 keeps the range valid.
    const int gapLimit = int(std::max<qint64>(2, 2 * 13 * 3600 * days / m_size.orders));
    QDateTime time(m_size.firstDay, QTime(8, 0));
    const int batch = 5000;
    Progress progress(m_err, m_size.orders);
    // The header has no step because the inner loop advances done. The small shop fits in one
    // batch, the large one takes 200.
    for (int done = 0; done < m_size.orders;) {
        Transaction transaction(m_db);
        for (int i = 0; i < batch && done < m_size.orders; ++i, ++done) {
            time = nextOrderTime(time, gapLimit);
            OrderDraft order = draftOrder(time);
            storeOrder(order);
            // Deposits and write-offs keep pace with the orders.
            const qint64 due = qint64(done + 1);
            // Compares movements / orders with the target share by cross-multiplying, which avoids
            // rounding; the products reach 2e11 in the large shop and need 64 bits. In the small
            // one the second movement falls due at the sixth order. Without depositors the loop
            // would never end.
            while (qint64(m_movements) * m_size.orders < m_size.depositMovements * due &&
                   !m_depositors.isEmpty())
                topUpOrRefund(time.addSecs(1));
            // Tried at most once per order, unlike the loop above, because writeOff may find
            // nobody to settle with. One second after the order is no later than the next order
            // can start, so the ledger stays in time order.
            if (qint64(m_writeOffs) * m_size.orders < m_size.writeOffs * due)
                writeOff(time.addSecs(1));
        }
        // Has to come before the commit, so that a batch's orders, movements and settlements
        // become permanent together.
        writeBatch();
        transaction.commit();
        progress.show(done);
    }
    progress.finish();
}

} // namespace

int runGenDemo(QStringList arguments, ToolIo io) {
    const std::optional<Options> options = parseOptions(arguments);
    if (!options) {
        io.err << kUsage;
        return 2;
    }
    DataFolderFiles files(DataFolder::resolve(options->folder));
    files.setDatabaseUrl(io.database);
    // Declared outside the try block because its location is printed after the shop is built.
    Database db;
    try {
        DataStore::open(db, files);
        // Checked before anything is generated, so a real shop is never mixed with demo records.
        if (DataStore::holdsShopData(db)) {
            io.err << (db.isServer() ? "数据库已有数据，演示数据只写入空的数据库。\n"
                                     : "数据文件夹已有数据，演示数据只写入空的数据文件夹。\n");
            return 1;
        }
        // A fresh demo folder holds nothing to lose: skipping the sync per
        // commit makes the large shop minutes of work instead of hours.
        db.setSyncOnCommit(false);
        DemoShop(db, options->size, options->seed, io.err).build();
    } catch (const DbError& e) {
        // The leading newline moves the message off the unfinished progress bar.
        io.err << '\n' << e.text() << '\n';
        return 1;
    }
    const DatabaseLocation& filled = db.location();
    // The only text on standard output is where the data went, so a script can read it while
    // progress and errors go to the other stream.
    io.out << (filled.isServer() ? filled.url() : QDir::toNativeSeparators(filled.file)) << '\n';
    return 0;
}
