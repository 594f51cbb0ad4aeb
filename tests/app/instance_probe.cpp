// A second process for the single-instance test.
//   probe hold LOCK          takes the lock, prints "held", keeps it until stdin closes
//   probe start LOCK FOLDER  runs the program; prompts are printed, the login is cancelled
#include "app/CPrintShopApp.h"
#include "app/SingleInstanceGuard.h"
#include "ui/AppContext.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

// Answers without opening a window, so the process cannot hang on a prompt: messages and questions
// go to stdout, questions get no, and file choices come back empty as if cancelled.
class PrintingPrompter : public Prompter {
public:
    void inform(QWidget*, const QString& caption, const QString& text, bool) override {
        print(caption, text);
    }
    bool ask(QWidget*, const QString& caption, const QString& text, Answer) override {
        print(caption, text);
        return false;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString folderName(QWidget*, const QString&, const QString&) override { return {}; }

private:
    // Writes one "caption|text" record in UTF-8. The flush is needed because stdout is buffered
    // when it is a pipe, and the reader would otherwise wait.
    static void print(const QString& caption, const QString& text) {
        std::printf("%s|%s\n", caption.toUtf8().constData(), text.toUtf8().constData());
        std::fflush(stdout);
    }
};

int hold(const QString& lockPath) {
    SingleInstanceGuard guard(lockPath);
    if (!guard.acquire())
        return 3;
    // Printed only once the lock is taken, so a reader of this line can rely on it being held.
    std::printf("held\n");
    std::fflush(stdout);
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 4;
    // Blocks until stdin reaches its end; `guard` stays in scope meanwhile. Exit codes 3 and 4
    // tell a refused lock from an unreadable stdin.
    input.readAll();
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("hold"))
        return hold(args.at(2));
    if (args.size() != 4 || args.at(1) != QLatin1String("start"))
        return 2;
    PrintingPrompter prompter;
    SystemClock clock;
    CPrintShopApp::Options options;
    options.lockPath = args.at(2);
    options.dataFolder = args.at(3);
    options.prepare = [](AppContext& context) {
        // Each modal dialog run through the context, the login included, is rejected without being
        // shown.
        context.runModal = [](QDialog&) { return int(QDialog::Rejected); };
    };
    return CPrintShopApp(prompter, clock).run(options);
}
