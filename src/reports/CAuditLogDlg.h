#pragma once

#include "store/AuditTrail.h"

#include <QDialog>

struct AppContext;
class CGridCtrl;
class PeriodChooser;
class QComboBox;
class QLabel;
template <typename Row> class RowListModel;

// 操作日志: the audit trail for the administrator, read only, filtered by
// period, operator and kind, and exported as the grid shows it.
class CAuditLogDlg : public QDialog {
    Q_OBJECT
public:
    CAuditLogDlg(AppContext& context, QWidget* parent = nullptr);

    void query();
    void exportRows();

    PeriodChooser* period() const { return m_period; }
    QComboBox* operatorBox() const { return m_operator; }
    QComboBox* kindBox() const { return m_kind; }
    CGridCtrl* grid() const { return m_grid; }
    const QList<AuditTrail::Entry>& entries() const;

private:
    AuditTrail::Filter filter() const;

    AppContext& m_context;
    PeriodChooser* m_period;
    QComboBox* m_operator;
    QComboBox* m_kind;
    CGridCtrl* m_grid;
    QLabel* m_count;
    RowListModel<AuditTrail::Entry>* m_rows = nullptr;
};
