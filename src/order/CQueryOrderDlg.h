#pragma once

#include <QDialog>

class QLineEdit;

// Asks for the number of a stored order to look up.
class CQueryOrderDlg : public QDialog {
    Q_OBJECT
public:
    explicit CQueryOrderDlg(QWidget* parent = nullptr);
    // The typed number; empty when nothing was typed.
    QString number() const;

private:
    QLineEdit* m_number;
};
