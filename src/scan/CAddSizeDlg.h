#pragma once

#include "scan/IrregularArea.h"

#include <QDialog>

struct AppContext;
class QLineEdit;
class QTreeView;
template <typename Row> class RowListModel;

// 添加新尺寸: the standard sizes of Size.ini. The file is rewritten from the
// list however the dialog is left.
class CAddSizeDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAddSizeDlg(AppContext& context, QWidget* parent = nullptr);

    QList<StandardSize> sizes() const;

public slots:
    void done(int result) override;

private:
    void buildControls();
    bool fieldsFilled();
    void showSelected();
    void addSize();
    void changeSize();
    void deleteSize();
    // The index of the chosen size; -1 when none is chosen.
    int chosenIndex() const;

    AppContext& m_context;
    RowListModel<StandardSize>* m_sizes = nullptr;
    QTreeView* m_list = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_length = nullptr;
    QLineEdit* m_width = nullptr;
};
