/*
 * Draws bars or a line into one reusable chart and saves it as a PNG picture. showBars and
 * showLine each start with clear(), build a series, put it and its axes on the chart, and then
 * attach the axes. The value labels are no part of the series: they are text items of the chart,
 * kept in step with a list of anchors in chart values. placeLabels() turns the anchors into
 * pixels, at the end of each build and whenever the plot area changes.
 */
#include "reports/StatisticsChart.h"

#include "reports/SpreadsheetExport.h"
#include "store/TextNumber.h"
#include "ui/AppContext.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QHorizontalStackedBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// A picture of a chart never shown on the screen gets this size.
constexpr QSize kPictureSize(960, 600);
// The most month names the bottom axis shows; the others stay unnamed.
constexpr int kMostNames = 12;
// More names than these are written aslant.
constexpr int kUprightNames = 8;
// Horizontal bars keep a readable height each, however many there are: the
// chart grows and scrolls. The frame is what the title, the axis and the
// legend take.
constexpr int kBarPitch = 36;
constexpr int kChartFrame = 170;

// Zero stays in the range, since bars start from it, and the extra room goes only to a side that
// has values. With low -200, high 300 and headroom 0.1 the room is 50 and the range -250 to 350,
// before applyNiceNumbers rounds it outward. Without values other than zero the axis runs from 0
// to 1 plus room, so that it is never empty.
QValueAxis* moneyAxis(const QString& title, double low, double high, double headroom) {
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setLabelFormat(QStringLiteral("%.2f"));
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
    if (low == high)
        high = 1.0;
    // Room beyond the longest bar for its label.
    const double room = (high - low) * headroom;
    axis->setRange(low < 0.0 ? low - room : 0.0, high > 0.0 ? high + room : 0.0);
    axis->applyNiceNumbers();
    return axis;
}

} // namespace

StatisticsChart::StatisticsChart(AppContext& context, const QString& fileName, QWidget* parent)
    : QWidget(parent), m_context(context), m_fileName(fileName), m_view(new QChartView(this)),
      m_chart(new QChart), m_note(new QLabel(this)),
      m_save(new QPushButton(QStringLiteral("保存图片…"), this)) {
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->legend()->setAlignment(Qt::AlignTop);
    m_chart->legend()->hide();
    // The view takes ownership of the chart here.
    m_view->setChart(m_chart);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_save->setObjectName(QStringLiteral("saveChartButton"));
    m_note->setWordWrap(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_note, 1);
    bottom->addWidget(m_save);
    auto* scroll = new QScrollArea(this);
    // The view fills the scroll area but does not shrink below its minimum height, so a tall chart
    // of horizontal bars scrolls instead.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_view);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll, 1);
    layout->addLayout(bottom);
    connect(m_save, &QPushButton::clicked, this, &StatisticsChart::saveImage);
    // Resizing the widget moves the ends of the bars, and this signal lets the labels follow.
    connect(m_chart, &QChart::plotAreaChanged, this, &StatisticsChart::placeLabels);
}

void StatisticsChart::clear() {
    qDeleteAll(m_labels);
    m_labels.clear();
    m_anchors.clear();
    // Reset before the series goes: a plot area change during the removal then finds no series in
    // placeLabels() and returns.
    m_labelled = nullptr;
    m_chart->removeAllSeries();
    const QList<QAbstractAxis*> axes = m_chart->axes();
    for (QAbstractAxis* axis : axes) {
        m_chart->removeAxis(axis);
        // removeAxis() hands the axis back to the caller, whereas removeAllSeries() deletes the
        // series itself.
        delete axis;
    }
    m_chart->legend()->hide();
    // Takes back the height an earlier horizontal chart asked for.
    m_view->setMinimumHeight(0);
}

void StatisticsChart::showBars(const QString& title, const QStringList& kinds,
                               const QList<Bar>& bars, Qt::Orientation orientation,
                               const QString& categoryTitle, const QString& valueTitle) {
    clear();
    m_chart->setTitle(title);
    m_horizontal = orientation == Qt::Horizontal;
    QAbstractBarSeries* series = nullptr;
    if (m_horizontal)
        series = new QHorizontalStackedBarSeries;
    else
        series = new QStackedBarSeries;
    // The category axis takes each name once: a name of two kinds is told
    // apart by its kind.
    QStringList names;
    double low = 0.0;
    double high = 0.0;
    for (const Bar& bar : bars) {
        const QString name = names.contains(bar.name)
                                 ? QStringLiteral("%1（%2）").arg(bar.name, kinds.value(bar.kind))
                                 : bar.name;
        names.append(name);
        low = std::min(low, bar.value);
        high = std::max(high, bar.value);
    }
    // Horizontal bars run from the bottom up: the first one goes last, to
    // stand on top as the first row of the table does.
    if (m_horizontal)
        std::reverse(names.begin(), names.end());
    // Maps a bar's index to its place on the axis and back, being its own inverse: with three
    // horizontal bars 0, 1, 2 become 2, 1, 0. The names are reversed to match.
    const auto slot = [this, &bars](qsizetype i) { return m_horizontal ? bars.size() - 1 - i : i; };
    for (int kind = 0; kind < kinds.size(); ++kind) {
        if (std::none_of(bars.begin(), bars.end(), [kind](const Bar& b) { return b.kind == kind; }))
            continue;
        // Each set has a value for every place, zero where the bar is of another kind. Values 5
        // and 3 of two kinds give the sets 5, 0 and 0, 3, which stacked look like single bars in
        // two colours. Kinds without a bar get no set and so no legend entry.
        auto* set = new QBarSet(kinds.at(kind));
        for (qsizetype i = 0; i < bars.size(); ++i) {
            const Bar& bar = bars.at(slot(i));
            set->append(bar.kind == kind ? bar.value : 0.0);
        }
        series->append(set);
    }
    series->setBarWidth(0.6);
    // Ten bars ask for 10 * 36 + 170 = 530 pixels.
    if (m_horizontal)
        m_view->setMinimumHeight(int(bars.size()) * kBarPitch + kChartFrame);
    m_chart->addSeries(series);
    m_chart->legend()->setVisible(series->count() > 1);

    auto* categories = new QBarCategoryAxis;
    categories->append(names);
    categories->setTitleText(categoryTitle);
    // Beside a horizontal bar the label needs room for its width, above an upright one only for
    // its height; hence the larger share.
    QValueAxis* values = moneyAxis(valueTitle, low, high, m_horizontal ? 0.2 : 0.12);
    m_chart->addAxis(categories, m_horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    m_chart->addAxis(values, m_horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    // An axis can be attached only once both it and the series are on the chart.
    series->attachAxis(categories);
    series->attachAxis(values);

    m_labelled = series;
    for (qsizetype i = 0; i < bars.size(); ++i) {
        const double value = bars.at(i).value;
        // Anchors are added in the order of the bars, not of the places, so valueLabels() returns
        // the texts in that order too.
        addLabel(m_horizontal ? QPointF(value, qreal(slot(i))) : QPointF(qreal(i), value));
    }
    placeLabels();
}

// Reads m_horizontal to find which coordinate is the value, so the flag must be set first. As a
// child of the chart the label shares the coordinates mapToPosition() answers in. Labels and
// anchors must grow together, as placeLabels() pairs them by index.
void StatisticsChart::addLabel(const QPointF& anchor) {
    auto* label = new QGraphicsSimpleTextItem(
        TextNumber::money(m_horizontal ? anchor.x() : anchor.y()), m_chart);
    label->setZValue(10);
    m_labels.append(label);
    m_anchors.append(anchor);
}

void StatisticsChart::placeLabels() {
    if (!m_labelled)
        return;
    for (qsizetype i = 0; i < m_labels.size(); ++i) {
        const QPointF anchor = m_anchors.at(i);
        const QPointF end = m_chart->mapToPosition(anchor, m_labelled);
        const QRectF box = m_labels.at(i)->boundingRect();
        QPointF at;
        // The label stands just beyond the end of the bar, on the far side from zero. For a bar
        // ending at x 300 and a text 50 wide that is x 304 for a positive value and 246 for a
        // negative one. Upright, y grows downwards, so a positive label is lifted by its height.
        if (m_horizontal)
            at = QPointF(anchor.x() < 0 ? end.x() - box.width() - 4 : end.x() + 4,
                         end.y() - box.height() / 2);
        else
            at = QPointF(end.x() - box.width() / 2,
                         anchor.y() < 0 ? end.y() + 2 : end.y() - box.height() - 4);
        m_labels.at(i)->setPos(at);
    }
}

void StatisticsChart::showLine(const QString& title, const QStringList& names,
                               const QList<double>& values, const QString& categoryTitle,
                               const QString& valueTitle) {
    clear();
    m_chart->setTitle(title);
    m_horizontal = false;
    auto* line = new QLineSeries;
    double low = 0.0;
    double high = 0.0;
    for (qsizetype i = 0; i < values.size(); ++i) {
        line->append(qreal(i), values.at(i));
        low = std::min(low, values.at(i));
        high = std::max(high, values.at(i));
    }
    line->setPointsVisible(true);
    m_chart->addSeries(line);

    // A name on every month while they fit, else on every few.
    auto* months = new QCategoryAxis;
    months->setTitleText(categoryTitle);
    months->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    months->setStartValue(-0.5);
    // Rounds up, so that at most twelve names are shown: 12 names give a step of 1, 13 a step of
    // 2, 30 a step of 3.
    const qsizetype step = std::max<qsizetype>(1, (names.size() + kMostNames - 1) / kMostNames);
    for (qsizetype i = 0; i < names.size(); i += step)
        months->append(names.at(i), qreal(i));
    if (names.size() / step > kUprightNames)
        months->setLabelsAngle(-45);
    // Half a step on each side keeps the outer points off the edges: twelve names span -0.5 to
    // 11.5. Without names the range is still one wide.
    months->setRange(-0.5, std::max<qreal>(0.5, qreal(names.size()) - 0.5));
    m_chart->addAxis(months, Qt::AlignBottom);
    QValueAxis* amounts = moneyAxis(valueTitle, low, high, 0.1);
    m_chart->addAxis(amounts, Qt::AlignLeft);
    line->attachAxis(months);
    line->attachAxis(amounts);
    // Each point named by its amount while they leave each other room.
    m_labelled = line;
    if (values.size() <= kMostNames) {
        for (qsizetype i = 0; i < values.size(); ++i)
            addLabel(QPointF(qreal(i), values.at(i)));
    }
    placeLabels();
}

void StatisticsChart::setNote(const QString& text) {
    m_note->setText(text);
}

QStringList StatisticsChart::valueLabels() const {
    QStringList texts;
    for (const QGraphicsSimpleTextItem* label : m_labels)
        texts.append(label->text());
    return texts;
}

QImage StatisticsChart::picture() {
    if (m_view->isVisible())
        return m_view->grab().toImage();
    // A chart never shown is laid out at a size of its own for the picture;
    // the view sizes it again once it shows it.
    const QSize size = kPictureSize.expandedTo(m_view->minimumSize());
    m_chart->resize(size);
    if (QGraphicsLayout* layout = m_chart->layout())
        layout->activate();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    m_chart->scene()->render(&painter, QRectF(QPointF(0, 0), size), m_chart->geometry());
    return image;
}

void StatisticsChart::saveImage() {
    // Checked before the file dialog, so the operator is not asked for a file that would hold an
    // empty chart.
    if (m_chart->series().isEmpty()) {
        m_context.prompter.notice(this, QStringLiteral("没有可保存的图表，请先查询。"));
        return;
    }
    const QString path = ChooseExportFile(m_context, this, m_fileName,
                                          QStringLiteral("PNG图片 (*.png)"), QStringLiteral("png"));
    if (path.isEmpty())
        return;
    if (!picture().save(path, "PNG")) {
        m_context.prompter.warn(
            this, QStringLiteral("图片没有保存：无法写入 %1").arg(QDir::toNativeSeparators(path)));
        return;
    }
    m_context.prompter.notice(
        this, QStringLiteral("图片已保存到 %1").arg(QDir::toNativeSeparators(path)));
}
