/*
 * Lets the operator set up a printer and then hands it to a caller's drawing function. A cancelled
 * choice ends the job silently, while a drawing function that returns false brings one warning.
 * The deposit receipt is such a function, and it also covers the case that no record was chosen.
 */
#include "print/ReceiptPrintJob.h"

#include "print/ReceiptDocument.h"
#include "ui/Prompter.h"

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>

ReceiptPrintJob::ReceiptPrintJob(QWidget* parent, Prompter& prompter)
    : m_parent(parent), m_prompter(prompter), m_chooser(&ReceiptPrintJob::showPrintDialog) {}

bool ReceiptPrintJob::showPrintDialog(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    return dialog.exec() == QDialog::Accepted;
}

QString ReceiptPrintJob::failureText() {
    return QStringLiteral("打印失败：无法在所选打印机上开始打印，请检查打印机。");
}

bool ReceiptPrintJob::run(const Document& document) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QCoreApplication::applicationName());
    // Keeps the origin at the corner of the printable area instead of the paper's edge.
    printer.setFullPage(false);
    // An empty chooser counts as a cancelled dialog; calling it would throw.
    if (!m_chooser || !m_chooser(printer, m_parent))
        return false;
    if (document(printer))
        return true;
    m_prompter.warn(m_parent, failureText());
    return false;
}

bool PrintDepositReceipt(QWidget* parent, const DataFolderFiles& files,
                         const std::optional<DepositReceiptValues>& values, Prompter& prompter,
                         const ReceiptPrintJob::PrinterChooser& chooser) {
    ReceiptPrintJob job(parent, prompter);
    if (chooser)
        job.setPrinterChooser(chooser);
    // Tells "no record" apart from a failure: the document returns true without drawing, so run()
    // gives no printer warning, and the flag then turns that success into a notice and false.
    bool nothingChosen = false;
    const bool printed = job.run([&](QPagedPaintDevice& printer) {
        if (!values) {
            nothingChosen = true;
            return true;
        }
        return printDepositReceiptOn(printer, files, *values);
    });
    if (nothingChosen) {
        prompter.notice(parent, QStringLiteral("请选择要打印的记录"));
        return false;
    }
    return printed;
}
