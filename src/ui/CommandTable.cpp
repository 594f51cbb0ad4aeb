/*
 * Keeps one entry per command number, holding a label, an optional permission and a handler, and
 * runs a command on request. Setup comes in order: entries and aliases are registered first, then
 * handlers are attached to entries that exist. Each lookup by number first goes through resolve(),
 * so a menu alias and its button reach the same entry. execute() then tests the operator's
 * permission through the session and either shows the refusal or calls the handler.
 */
#include "ui/CommandTable.h"

#include "core/OperatorSession.h"
#include "ui/Prompter.h"

using namespace CommandId;

CommandTable::CommandTable(const OperatorSession& session, Prompter& prompter,
                           QWidget* promptParent)
    : m_session(session), m_prompter(prompter), m_promptParent(promptParent) {}

void CommandTable::addStandardCommands() {
    // The last argument is the right that execute() tests; std::nullopt leaves the command open to
    // every operator.
    add(BusinessPrices, QStringLiteral("业务定价设置"), Permission::BusinessPrices);
    add(SqmPrices, QStringLiteral("平米价设置"), Permission::SqmPrices);
    add(PrintSettings, QStringLiteral("打印设置"), Permission::PrintSettings);
    add(Customers, QStringLiteral("客户资料&定价"), Permission::Customers);
    add(Statistics, QStringLiteral("统计查询"), Permission::Statistics);
    add(Users, QStringLiteral("权限设置"), Permission::Admin);
    add(ChangePassword, QStringLiteral("修改密码"), std::nullopt);
    add(Backup, QStringLiteral("数据备份"), Permission::BackupRestore);
    add(Exit, QStringLiteral("退出软件"), std::nullopt);
    add(AreaScan, QStringLiteral("扫描面积"), std::nullopt);
    add(PhotoSelect, QStringLiteral("选片"), std::nullopt);
    add(IrregularArea, QStringLiteral("不规则面积"), std::nullopt);
    add(BusinessScan, QStringLiteral("扫描业务"), std::nullopt);
    add(ExportExcel, QStringLiteral("导出Excel"), std::nullopt);
    add(PrintReceiptOnly, QStringLiteral("只打印小票"), Permission::SaveOrder);
    add(FindCustomer, QString(), std::nullopt);
    add(SaveOrder, QStringLiteral("保存订单"), Permission::SaveOrder);

    alias(MenuBusinessPrices, BusinessPrices);
    alias(MenuSqmPrices, SqmPrices);
    alias(MenuPrintSettings, PrintSettings);
    alias(MenuCustomers, Customers);
    // Four menu numbers lead to Customers: this one, MenuCustomers, MenuDeposits and
    // MenuDebtWriteOff. They share its single handler, which receives no argument and so cannot
    // tell which item was chosen.
    alias(MenuCustomerPrices, Customers);
    alias(MenuAreaScan, AreaScan);
    alias(MenuBusinessScan, BusinessScan);
    alias(MenuIrregularArea, IrregularArea);
    alias(MenuPhotoSelect, PhotoSelect);
    alias(MenuDeposits, Customers);
    alias(MenuDebtWriteOff, Customers);
    alias(MenuUsers, Users);
    alias(MenuChangePassword, ChangePassword);
    alias(MenuBackup, Backup);

    // The reports show every customer's money: the menu asks for the same
    // right as the toolbar's 统计查询.
    add(MenuHistoryQuery, QStringLiteral("综合查询"), Permission::Statistics);
    add(MenuDebtStatistics, QStringLiteral("客户预存款及欠款统计"), Permission::Statistics);
    add(MenuSalesStatistics, QStringLiteral("产品销售情况统计"), Permission::Statistics);
    add(MenuAuditLog, QStringLiteral("操作日志"), Permission::Admin);
    add(MenuNewOrder, QStringLiteral("建立新单"), std::nullopt);
    add(MenuPreviousOrder, QStringLiteral("上一单"), std::nullopt);
    add(MenuNextOrder, QStringLiteral("下一单"), std::nullopt);
    add(MenuDeleteOrder, QStringLiteral("删除当前单"), std::nullopt);
    add(MenuFindOrder, QStringLiteral("查询单据"), std::nullopt);
    add(MenuHelp, QStringLiteral("在线帮助"), std::nullopt);
    add(MenuAbout, QStringLiteral("关于"), std::nullopt);
    add(GoToCustomer, QStringLiteral("客户名称"), std::nullopt);
    add(GoToCash, QStringLiteral("现收"), std::nullopt);
    add(GoToPrices, QStringLiteral("价目表"), std::nullopt);
}

void CommandTable::add(int id, const QString& label, std::optional<Permission> permission) {
    // Adding a number again keeps its first place in the order, so ids() lists it once.
    if (!m_commands.contains(id))
        m_order.append(id);
    // Replaces the whole entry, handler included: a command added again after setHandler() has no
    // handler until one is set anew.
    m_commands.insert(id, Command{label, permission, {}});
}

void CommandTable::alias(int aliasId, int target) {
    // The target is stored unchecked, and resolve() follows one step only, so it must be the
    // number of a real entry, not another alias.
    m_aliases.insert(aliasId, target);
    if (!m_order.contains(aliasId))
        m_order.append(aliasId);
}

void CommandTable::setHandler(int id, Handler handler) {
    // Setting a handler through an alias stores it in the target: MenuDeposits (32791) resolves to
    // Customers (1076) and replaces the handler there. An unknown number is ignored without a
    // message.
    const auto it = m_commands.find(resolve(id));
    if (it != m_commands.end())
        it->handler = std::move(handler);
}

int CommandTable::resolve(int id) const {
    // A number that is no alias falls back to itself.
    return m_aliases.value(id, id);
}

bool CommandTable::execute(int id) {
    const auto it = m_commands.constFind(resolve(id));
    if (it == m_commands.constEnd())
        return false;
    if (it->permission && !m_session.has(*it->permission)) {
        m_prompter.notice(m_promptParent, refusalText());
        return false;
    }
    // A copy: the handler may replace handlers or close the window.
    const Handler handler = it->handler;
    // Calling an empty std::function would throw, so a command without a handler passes quietly
    // and still returns true.
    if (handler)
        handler();
    return true;
}

bool CommandTable::contains(int id) const {
    return m_commands.contains(resolve(id));
}

QString CommandTable::label(int id) const {
    return m_commands.value(resolve(id)).label;
}

std::optional<Permission> CommandTable::permission(int id) const {
    // An unknown number gives std::nullopt, the same as a command without a permission; contains()
    // tells the two apart.
    return m_commands.value(resolve(id)).permission;
}

QList<int> CommandTable::ids() const {
    return m_order;
}

QString CommandTable::refusalText() {
    return QStringLiteral("您没有权限进行这项操作，请联系管理员获取操作权限。");
}
