#pragma once

#include "reports/DateRange.h"

#include <QList>
#include <QObject>

#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QWidget;

// A 时间段 choice of "全部" or "指定时间" with its two pickers.
class PeriodChooser : public QObject {
    Q_OBJECT
public:
    PeriodChooser(int comboId, int fromLabelId, int toLabelId, QWidget* parent);
    QComboBox* combo() const { return m_combo; }
    QWidget* row() const { return m_row; }
    std::optional<DateRange> range() const;
    QDateEdit* from() const { return m_from; }
    QDateEdit* to() const { return m_to; }

private:
    QComboBox* m_combo;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QWidget* m_row;
    QList<QWidget*> m_rangeWidgets;
};

// A label carrying its control number: the figures and notes of the
// statistics screens.
QLabel* StatisticsFigure(int ctrlId, const QString& text, QWidget* parent);
