#include "pricing/PriceDialogParts.h"

#include "core/ProgramTitle.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace PriceDialogParts {

namespace {

struct TypeRadio {
    int ctrlId;
    const char* text;
};

const TypeRadio kTypes[] = {{1003, "制作"}, {1000, "数码"}, {1001, "照相"}, {1002, "零售"}};

} // namespace

QButtonGroup* businessTypeRadios(QWidget* parent, QHBoxLayout* row) {
    auto* group = new QButtonGroup(parent);
    for (const TypeRadio& type : kTypes) {
        auto* radio = new QRadioButton(QString::fromUtf8(type.text), parent);
        radio->setProperty("ctrlId", type.ctrlId);
        group->addButton(radio, type.ctrlId);
        row->addWidget(radio);
    }
    return group;
}

int typeRadioId(const QString& type) {
    for (const TypeRadio& radio : kTypes) {
        if (type == QString::fromUtf8(radio.text))
            return radio.ctrlId;
    }
    return -1;
}

QLabel* addLabelled(QGridLayout* layout, int row, int column, const QString& text,
                    QWidget* control) {
    auto* label = new QLabel(text, control->parentWidget());
    label->setBuddy(control);
    control->setAccessibleName(text);
    layout->addWidget(label, row, column);
    layout->addWidget(control, row, column + 1);
    return label;
}

void setUpListGrid(CGridCtrl* grid, QAbstractItemModel* rows, const QList<int>& widths) {
    grid->setColumns({QStringLiteral("序号")});
    grid->setModel(rows);
    for (int c = 0; c < widths.size(); ++c)
        grid->setColumnWidth(c, widths.at(c));
    grid->setListMode(true);
    grid->setEditable(false);
}

void showDatabaseError(AppContext& context, QWidget* parent, const QString& text) {
    context.prompter.warn(parent, text);
}

void showDone(AppContext& context, QWidget* parent, const QString& text) {
    context.prompter.inform(parent, programTitle(), text);
}

} // namespace PriceDialogParts
