/*
 * Lays out a combo box and two date pickers in one row and turns the choice into an optional date
 * range. Index 1 of the combo drives both halves: it shows the pickers and makes range() return
 * their dates, while any other index means no limit on time. Qt's parent tree owns the widgets,
 * and the chooser keeps plain pointers to them.
 */
#include "reports/PeriodChooser.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

namespace {

QDateEdit* picker(int ctrlId, QWidget* parent) {
    auto* p = new QDateEdit(QDate::currentDate(), parent);
    p->setProperty("ctrlId", ctrlId);
    p->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    p->setCalendarPopup(true);
    return p;
}

} // namespace

QLabel* StatisticsFigure(int ctrlId, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("ctrlId", ctrlId);
    return label;
}

PeriodChooser::PeriodChooser(int comboId, int fromLabelId, int toLabelId, QWidget* parent)
    : QObject(parent), m_combo(new QComboBox(parent)), m_from(picker(1042, parent)),
      m_to(picker(1043, parent)), m_row(new QWidget(parent)) {
    m_combo->setProperty("ctrlId", comboId);
    m_combo->addItems({QStringLiteral("全部"), QStringLiteral("指定时间")});
    auto* caption = new QLabel(QStringLiteral("时间段"), m_row);
    caption->setBuddy(m_combo);
    auto* fromLabel = StatisticsFigure(fromLabelId, QStringLiteral("从"), m_row);
    auto* toLabel = StatisticsFigure(toLabelId, QStringLiteral("到"), m_row);
    auto* layout = new QHBoxLayout(m_row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addWidget(m_combo);
    // The combo already stands at index 0 and the signal below is not connected yet, so the four
    // widgets must be hidden here by hand.
    for (QWidget* w : {static_cast<QWidget*>(fromLabel), static_cast<QWidget*>(m_from),
                       static_cast<QWidget*>(toLabel), static_cast<QWidget*>(m_to)}) {
        layout->addWidget(w);
        m_rangeWidgets.append(w);
        w->hide();
    }
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        for (QWidget* w : std::as_const(m_rangeWidgets))
            w->setVisible(index == 1);
    });
}

// No value means no time condition: a HistoryFilter given it adds no clause on sj.
std::optional<DateRange> PeriodChooser::range() const {
    if (m_combo->currentIndex() != 1)
        return std::nullopt;
    return DateRange{m_from->date(), m_to->date()};
}
