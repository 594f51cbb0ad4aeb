#pragma once

#include <QDialog>

class QListWidget;

// 选择统计项目: which of the three reports to open.
class CStatSelectDlg : public QDialog {
    Q_OBJECT
public:
    explicit CStatSelectDlg(QWidget* parent = nullptr);
    int choice() const;
    QListWidget* list() const { return m_list; }

private:
    QListWidget* m_list;
};
