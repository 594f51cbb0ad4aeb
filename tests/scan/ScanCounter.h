/*
 * Sets up a running program with known prices for the scan tests, plus two small helpers.
 * Constructing a ScanCounter hands seed to the base class and then starts the program, with the
 * time fixed at one moment. Tests write image files with writeBytes, drive the dialogs, and read
 * the resulting order back with orderColumn.
 */
#pragma once

#include "DialogDriver.h"
#include "RunningCounter.h"
#include "ScriptedPrompter.h"
#include "TestData.h"

#include "app/COrderEntryDlg.h"
#include "customers/CustomerRepository.h"
#include "order/CashierPanel.h"
#include "order/OrderScreen.h"
#include "pricing/PriceRepository.h"
#include "ui/AppContext.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <memory>

// The program on a data folder with a few prices, logged in as the default
// operator; the scan screens are opened through its commands.
struct ScanCounter : RunningCounter {
    ScanCounter() : RunningCounter(QDateTime(QDate(2025, 3, 5), QTime(14, 30, 7)), seed) {
        start();
    }

    static void seed(Database& seeding) {
        PriceRepository prices(seeding);
        prices.addDefaultMaterial("相纸", "35");
        prices.addDefaultMaterial("背胶", "80");
        prices.addDefaultBusiness("制作", "相册", "10寸", "本", "60");
        prices.addDefaultBusiness("制作", "相册", "12寸", "本", "40");
        prices.addDefaultBusiness("数码", "冲印", "6寸", "张", "1.50");
        CustomerRepository(seeding).add(Customer{"张三", "13800000000", "", "", "", "zs"});
        // An update changes only rows that exist, so it must follow the add. It gives this
        // customer 30 where the default is 35.
        seeding.exec("update pmj set tsj='30' where kh='张三' and jglx='相纸'");
    }
};

// A failed QVERIFY returns from this helper only; the calling test carries on.
inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Two lines with quantities 3 and 1 give "3|1"; an order without lines gives an empty string.
inline QString orderColumn(const Order& order, OrderLine::Column column) {
    QStringList texts;
    for (const OrderLine& line : order.lines())
        texts.append(line.at(column));
    return texts.join(u'|');
}
