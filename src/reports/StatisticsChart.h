#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

struct AppContext;
class QAbstractSeries;
class QChart;
class QChartView;
class QGraphicsSimpleTextItem;
class QLabel;
class QPushButton;

// A chart of a statistics screen: the picture, a note under it and the
// button "保存图片…" that writes it into a PNG file the operator chooses.
class StatisticsChart : public QWidget {
    Q_OBJECT
public:
    // `fileName` is the name the save dialog proposes.
    StatisticsChart(AppContext& context, const QString& fileName, QWidget* parent = nullptr);

    struct Bar {
        QString name;
        double value = 0.0;
        int kind = 0; // an index into the kinds: bars of one kind share a colour
    };
    // One bar per entry, in their order (from the top when horizontal), each
    // labelled with its value as money. The legend names the kinds when
    // bars of more than one are shown.
    void showBars(const QString& title, const QStringList& kinds, const QList<Bar>& bars,
                  Qt::Orientation orientation, const QString& categoryTitle,
                  const QString& valueTitle);
    // A line through one value per name, the names along the bottom, each
    // point labelled with its value as money while there are few.
    void showLine(const QString& title, const QStringList& names, const QList<double>& values,
                  const QString& categoryTitle, const QString& valueTitle);
    void setNote(const QString& text);

    QChart* chart() const { return m_chart; }
    QPushButton* saveButton() const { return m_save; }
    QLabel* note() const { return m_note; }
    // The texts on the bars or points, in their order.
    QStringList valueLabels() const;

    // Asks for a file and writes the chart into it as a PNG picture.
    void saveImage();

private:
    void clear();
    // A label of the value at `anchor` (in the chart's values).
    void addLabel(const QPointF& anchor);
    void placeLabels();
    QImage picture();

    AppContext& m_context;
    QString m_fileName;
    QChartView* m_view;
    QChart* m_chart;
    QLabel* m_note;
    QPushButton* m_save;
    QAbstractSeries* m_labelled = nullptr; // the series the labels stand on
    bool m_horizontal = false;
    QList<QGraphicsSimpleTextItem*> m_labels;
    QList<QPointF> m_anchors;
};
