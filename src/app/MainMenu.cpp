/*
 * Builds the main window's menu and toolbar from two tables and names the cashier's keys in
 * tooltips. menuItems() is the one source of menu texts, command numbers and keys: BuildMainMenu
 * makes the actions from it, and CashierKey and CashierKeyName search it, so a key changed there
 * changes in the menu and the tooltips together. The ctrlId property ties the parts:
 * ShowCashierKeys and ApplyToolBarIcons find their table entry by it, so they must run after the
 * widgets have been built.
 */
#include "app/MainMenu.h"

#include "ui/CommandTable.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenuBar>
#include <QStyle>
#include <QToolButton>

using namespace CommandId;

namespace {

// One menu entry. A null text makes it a separator, and null keys mean that the command has no
// shortcut.
struct Item {
    int id;
    const char* text;
    const char* keys = nullptr;
};

struct Popup {
    const char* title;
    QList<Item> items;
};

// Nothing: a separator line.
constexpr Item kLine{0, nullptr};

// Builds a fresh list on each call; its pointers refer to string literals and stay valid after the
// list is gone.
QList<Popup> menuItems() {
    return {
        {"基础资料(&J)",
         {{MenuBusinessPrices, "业务定价"},
          {MenuSqmPrices, "平米价设置"},
          {MenuPrintSettings, "打印设置"},
          {MenuCustomers, "客户管理"},
          {MenuCustomerPrices, "客户独立定价"}}},
        {"业务操作(&Y)",
         {{MenuAreaScan, "扫描面积"},
          {MenuBusinessScan, "扫描业务"},
          {MenuIrregularArea, "不规则面积"},
          {MenuPhotoSelect, "选片"},
          {MenuDeposits, "客户预存款"},
          {MenuDebtWriteOff, "客户欠款核销"}}},
        {"统计查询(&T)",
         {{MenuHistoryQuery, "综合查询"},
          {MenuDebtStatistics, "客户预存款及欠款统计"},
          {MenuSalesStatistics, "产品销售情况统计"}}},
        {"系统设置(&X)",
         {{MenuUsers, "用户及权限设置"},
          {MenuChangePassword, "修改登录密码"},
          {MenuBackup, "数据备份"},
          {MenuAuditLog, "操作日志"}}},
        {"单据管理(&D)",
         {{MenuNewOrder, "建立新单", "Ctrl+N"},
          {MenuPreviousOrder, "上一单"},
          {MenuNextOrder, "下一单"},
          {MenuDeleteOrder, "删除当前单"},
          {MenuFindOrder, "查询单据"},
          kLine,
          {GoToCustomer, "客户名称", "F3"},
          {GoToPrices, "价目表", "F4"},
          {FindCustomer, "查找客户", "F5"},
          {GoToCash, "现收", "F8"},
          {SaveOrder, "保存订单", "F12"},
          {PrintReceiptOnly, "只打印小票", "Ctrl+P"}}},
        {"帮助(&H)", {{MenuHelp, "在线帮助", "F1"}, {MenuAbout, "关于"}}},
    };
}

} // namespace

QMenuBar* BuildMainMenu(QWidget* parent, CommandTable& commands) {
    auto* bar = new QMenuBar(parent);
    bar->setObjectName(QStringLiteral("mainMenu"));
    bar->setProperty("ctrlId", 183);
    const QList<Popup> popups = menuItems();
    for (const Popup& popup : popups) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(popup.title));
        for (const Item& item : popup.items) {
            if (!item.text) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QString::fromUtf8(item.text));
            action->setProperty("ctrlId", item.id);
            if (item.keys)
                action->setShortcut(QKeySequence(QString::fromLatin1(item.keys)));
            // The lambda copies the number because the item list dies when this function returns.
            // It holds the command table by reference, so the table must outlive the bar; with the
            // bar as context, the connection ends when the bar does.
            const int id = item.id;
            QObject::connect(action, &QAction::triggered, bar,
                             [&commands, id] { commands.execute(id); });
        }
    }
    return bar;
}

// Searches the menu table and returns the first match: SaveOrder gives F12, while
// MenuPreviousOrder has no key and gives an empty sequence.
QKeySequence CashierKey(int id) {
    for (const Popup& popup : menuItems()) {
        for (const Item& item : popup.items) {
            if (item.text && item.id == id && item.keys)
                return QKeySequence(QString::fromLatin1(item.keys));
        }
    }
    return {};
}

namespace {

QString CashierKeyName(int id) {
    for (const Popup& popup : menuItems()) {
        for (const Item& item : popup.items) {
            // A separator has number 0 and no text; the text test keeps it from matching.
            if (item.text && item.id == id)
                return QString::fromUtf8(item.text);
        }
    }
    return {};
}

} // namespace

void ShowCashierKeys(QWidget* window) {
    const auto widgets = window->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        const QVariant id = widget->property("ctrlId");
        // The boxes that a key jumps to carry the key's command.
        const int command = id.toInt() == 1040   ? GoToCustomer
                            : id.toInt() == 1014 ? GoToCash
                            : id.toInt() == 1004 ? GoToPrices
                                                 : id.toInt();
        // A widget without the property would read as number 0, so isValid() keeps it out of the
        // search.
        const QKeySequence keys = id.isValid() ? CashierKey(command) : QKeySequence();
        if (keys.isEmpty())
            continue;
        // The name is the accessible name, else the text property, else the menu text: a box 1040
        // with neither of the first two gets "客户名称 (F3)".
        QString name = widget->accessibleName();
        if (name.isEmpty())
            name = widget->property("text").toString();
        if (name.isEmpty())
            name = CashierKeyName(command);
        widget->setToolTip(
            QStringLiteral("%1 (%2)").arg(name, keys.toString(QKeySequence::NativeText)));
    }
}

namespace {

struct ToolButton {
    int id;
    const char* text;
    QStyle::StandardPixmap icon;
};

// A doubled ampersand in a caption shows as one; a single one would mark the next character as the
// button's mnemonic.
const ToolButton kToolButtons[] = {
    {BusinessPrices, "业务定价设置", QStyle::SP_FileDialogDetailedView},
    {SqmPrices, "平米价设置", QStyle::SP_FileDialogListView},
    {PrintSettings, "打印设置", QStyle::SP_DialogSaveButton},
    {Customers, "客户资料&&定价", QStyle::SP_DirHomeIcon},
    {Statistics, "统计查询", QStyle::SP_FileDialogContentsView},
    {Users, "权限设置", QStyle::SP_ComputerIcon},
    {ChangePassword, "修改密码", QStyle::SP_DialogResetButton},
    {Backup, "数据备份", QStyle::SP_DriveHDIcon},
    {Exit, "退出软件", QStyle::SP_DialogCloseButton},
};

} // namespace

// The buttons get only their caption, number and size here. Their clicks are not connected, and
// the icons come from ApplyToolBarIcons.
QWidget* BuildToolBar(QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("toolBar"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const ToolButton& tool : kToolButtons) {
        auto* button = new QToolButton(bar);
        button->setText(QString::fromUtf8(tool.text));
        button->setProperty("ctrlId", tool.id);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setMinimumWidth(84);
        layout->addWidget(button);
    }
    layout->addStretch();
    return bar;
}

void ApplyToolBarIcons(QWidget* toolBar) {
    const QSize kIconSize(32, 32);
    const auto buttons = toolBar->findChildren<QToolButton*>();
    for (QToolButton* button : buttons) {
        const int id = button->property("ctrlId").toInt();
        // A button whose number is not in the table keeps the icon it has but still gets the size
        // and raised look below.
        for (const ToolButton& tool : kToolButtons) {
            if (tool.id != id)
                continue;
            // Some themes have an icon only in a small size; drawn as it is,
            // it would stand smaller than the others with its caption higher.
            const QIcon icon = toolBar->style()->standardIcon(tool.icon);
            // A theme with only a 16x16 icon gives a picture of that size, which is enlarged to
            // 32x32; one of 24x12 becomes 32x16, as its shape is kept.
            QPixmap picture = icon.pixmap(kIconSize);
            if (picture.size() != kIconSize)
                picture = picture.scaled(kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            button->setIcon(QIcon(picture));
        }
        button->setIconSize(kIconSize);
        button->setAutoRaise(true);
    }
}
